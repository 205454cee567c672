#pragma once
// What every layer above the frontends shares: the emulated machine, the frontend that presents
// it, the model of the menu and the side files' values (colours, FEP mode names, maxim). The
// screen layer (ScreenContext) and the data layer (DataContext) each add their own state on
// top; the program's Context is both, with this part once (a virtual base).
#include "model/model.h"
#include "model/side_files_state.h"
#include "platform/language.h"

class Host;
struct Machine;

struct ModelContext {
  ModelContext(Machine& m, Host& h) : machine(m), host(h) {}
  ModelContext(const ModelContext&) = delete;
  ModelContext& operator=(const ModelContext&) = delete;

  Machine& machine;
  Host& host;
  MenuData model;
  SideFiles side;
  // The language of the program's own texts, chosen once at start (language_of_locale).
  Language language = Language::japanese;

 protected:
  ~ModelContext() = default;
};

// The attribute index of a colour role (ColourRole) in the colours in use.
inline int role(const ModelContext& ctx, int colour_role) { return ctx.side.colours.role[colour_role]; }

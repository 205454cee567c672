// The wiring of the features into the layers below: the idle tick of every key read, the
// configuration saved after an in-place edit of a list, and the screen given back before a
// fault ends the process.
#include "data/configuration_writer.h"
#include "features/context.h"
#include "features/main_screen/idle_tick.h"
#include "features/session/file_messages.h"
#include "features/session/screen_session.h"
#include "features/session/unsaved_edits.h"

namespace {

Context& whole(ScreenContext& ctx) { return static_cast<Context&>(ctx); }

}  // namespace

Context::Context(Machine& m, Host& h) : ModelContext(m, h), ScreenContext(m, h), DataContext(m, h) {
  hooks.idle_tick = [](ScreenContext& ctx, TickMode mode) { return idle_tick(whole(ctx), mode); };
  hooks.list_item_edited = [](ScreenContext& ctx) {
    Context& all = whole(ctx);
    tell_save_outcome(all, save_configuration(all), all.process.configuration_name.c_str());
  };
  hooks.release_screen = [](ScreenContext& ctx) { screen_restore(whole(ctx), true); };
  hooks.end_requested = [](ScreenContext& ctx) { end_on_signal(whole(ctx)); };
}

/*
 * Checks the layer rule at three levels: the decision for a pair of names, the real source tree,
 * and a small made-up tree with known breaches. The pair table fixes what may include what. The
 * real tree must then yield no finding, which means something only because the made-up tree proves
 * that the search does find breaches, with the right file, line and header.
 */
#include "layer_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace {

// The first folder in name is the layer that the file counts as, so it decides which includes are
// allowed.
void put(const TempDir& dir, const std::string& name, const std::string& text) {
  write_file(dir / name, text);
}

TEST(LayerRules, EachLayerSeesItselfAndTheLayersBelow) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  // Neighbours of equal rank are tried in both directions where it matters (screen and data),
  // since neither may see the other. Names that are no layer, such as gtest and widgets, are
  // refused on either side.
  const Case cases[] = {
      {"platform", "platform", true}, {"platform", "host", false}, {"host", "platform", true},
      {"host", "screen", false},      {"model", "host", true},     {"screen", "model", true},
      {"screen", "data", false},      {"data", "screen", false},   {"data", "model", true},
      {"features", "screen", true},   {"features", "data", true},  {"features", "app", false},
      {"screen", "features", false},  {"data", "features", false}, {"app", "features", true},
      {"app", "kv", false},           {"kv", "app", true},         {"tools", "features", true},
      {"tools", "kv", false},         {"screen", "gtest", false},  {"widgets", "platform", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    EXPECT_EQ(include_allowed(c.from, c.to), c.allowed);
  }
}

TEST(LayerRules, TheSourceTreeHasNoUpwardInclude) {
  // The walk must reach the real tree, or it would find nothing for the wrong reason.
  ASSERT_TRUE(std::filesystem::is_regular_file(KORVEX_SOURCE_DIR "/src/screen/panels.cpp"));
  // An empty layer means the whole tree. ADD_FAILURE does not end the test, so one run lists every
  // breach.
  const auto found = find_upward_includes(KORVEX_SOURCE_DIR "/src", "");
  for (const UpwardInclude& u : found) ADD_FAILURE() << u.file << ":" << u.line << " includes " << u.header;
}

TEST(LayerRules, AnIncludeOfAHigherLayerIsFoundWithItsLine) {
  TempDir dir;
  put(dir, "screen/panel.cpp",
      "#include \"screen/panel.h\"\n#include <vector>\n#include \"platform/machine.h\"\n"
      "  #  include \"features/menu/menu_page.h\"\n");
  put(dir, "data/reader.cpp", "#include \"screen/dialogs.h\"\n#include \"model/model.h\"\n");
  put(dir, "platform/clock.h", "// #include \"app/context.h\" is only a comment here\n");
  put(dir, "app/main.cpp", "#include \"features/context.h\"\n#include \"data/reader.h\"\n");
  // Would be a breach in a source file, but .txt files are not read.
  put(dir, "screen/notes.txt", "#include \"app/context.h\"\n");

  // Files come sorted by path, so data precedes screen although it was written second.
  const auto all = find_upward_includes(dir.path.string(), "");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].file, "data/reader.cpp");
  EXPECT_EQ(all[0].line, 1);
  EXPECT_EQ(all[0].header, "screen/dialogs.h");
  EXPECT_EQ(all[1].file, "screen/panel.cpp");
  EXPECT_EQ(all[1].line, 4);
  EXPECT_EQ(all[1].header, "features/menu/menu_page.h");

  // One layer at a time, as the build checks each library.
  EXPECT_EQ(find_upward_includes(dir.path.string(), "screen").size(), 1u);
  EXPECT_TRUE(find_upward_includes(dir.path.string(), "app").empty());
  // A folder that does not exist gives an empty result, not an error.
  EXPECT_TRUE(find_upward_includes(dir.path.string(), "missing").empty());
}

}  // namespace

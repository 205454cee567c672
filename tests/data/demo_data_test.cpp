#include <gtest/gtest.h>

#include <string>

#include "data/configuration.h"
#include "data/configuration_writer.h"
#include "data/data_dir.h"
#include "data/side_files.h"

// The two demos: the Japanese one and the English one, which must hold to the same rules.
constexpr const char* kDemoDirectories[] = {"/demo/", "/demo-en/"};

void copy_demo(DataDir& d, const char* directory) {
  const std::string demo = std::string(KORVEX_SOURCE_DIR) + directory;
  for (const char* name : {"KV_DATA.DAT", "KV_COLOR.DAT", "KV_MAXIM.DAT"}) {
    std::filesystem::copy_file(demo + name, d.path(name));
  }
}

// The demo data directory is kept in the writer's own layout, so that the first settings
// change in the demo does not rewrite the whole file.
TEST(DemoData, ConfigurationIsInTheWritersLayoutAndFillsThreePages) {
  for (const char* directory : kDemoDirectories) {
    SCOPED_TRACE(directory);
    DataDir d;
    copy_demo(d, directory);
    ASSERT_TRUE(load_configuration(d.ctx));
    for (int p = 1; p <= 3; ++p) {
      EXPECT_FALSE(d.ctx.model.page(p).title.empty()) << p;
      EXPECT_GE(d.ctx.model.page(p).entry_count, 5) << p;
    }
    std::string original = d.read("KV_DATA.DAT");
    save_configuration(d.ctx);
    EXPECT_EQ(d.read("KV_DATA.DAT"), original);

    char target[60];
    EXPECT_EQ(pick_line(d.ctx, target, "KV_MAXIM.DAT", -600), 12);
    d.ctx.side.colours.role[0] = 0;
    load_colours(d.ctx);
    EXPECT_EQ(d.ctx.side.colours.role[0], 7);
  }
}

// The menu page shows a comment in parentheses on the 24 cells inside the panel's frame, and the
// entry form holds 22 bytes: a longer demo comment would run over the frame into the shadow and
// the schedule panel beside it.
TEST(DemoData, EveryCommentFitsInsideTheMenuPanel) {
  for (const char* directory : kDemoDirectories) {
    SCOPED_TRACE(directory);
    DataDir d;
    copy_demo(d, directory);
    ASSERT_TRUE(load_configuration(d.ctx));
    for (int p = 1; p <= 14; ++p) {
      const MenuPage& page = d.ctx.model.page(p);
      for (int e = 1; e <= page.entry_count; ++e) {
        EXPECT_LE(page.entry(e).comment.size(), 22u) << "page " << p << " entry " << e;
      }
    }
  }
}

// The information box shows at most 56 bytes of a maxim: a longer demo maxim would be cut.
TEST(DemoData, EveryMaximFitsTheInformationBox) {
  for (const char* directory : kDemoDirectories) {
    DataDir d;
    copy_demo(d, directory);
    std::string maxims = d.read("KV_MAXIM.DAT");
    for (std::size_t at = 0, end; at < maxims.size(); at = end + 1) {
      end = maxims.find('\n', at);
      if (end == std::string::npos) end = maxims.size();
      EXPECT_LE(end - at, 56u) << directory << ": " << maxims.substr(at, end - at);
    }
  }
}

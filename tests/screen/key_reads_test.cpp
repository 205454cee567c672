/*
 * Checks the way from a typed byte or a mouse button to a key code, along with the key definition
 * tables, the cursor shape and the FEP switch. Bytes wait in the machine's queue or with the host,
 * which is asked when a read finds nothing pending. Time is virtual and moves on with the waits,
 * so the tests can state exactly how many retraces a call costs. The context refers to the same
 * machine and host that the tests set up and inspect.
 */
#include "screen/key_reads.h"

#include <gtest/gtest.h>

#include "features/context.h"
#include "support/test_host.h"

namespace {

struct KeyboardTest : ::testing::Test {
  Machine machine;
  TestHost host;
  // Holds on to the two members above, so it has to be declared after them.
  Context ctx{machine, host};
  KeyboardTest() { set_test_clock(machine, 1'000'000'000); }
  // Counts from the start time set in the constructor; the division drops a part of a retrace.
  int64_t elapsed_retraces() const { return (machine.clock.virtual_us - 1'000'000'000) / kRetraceMicros; }
};

// The slots are f1 to f10, then the same keys with SHIFT. The codes have gaps: A9h is slot 10 and
// ABh slot 16, while AAh between them belongs to no key. Cursor up (05h) and HELP (1Fh) have codes
// but no slot.
TEST(FunctionKeyIndex, MapsEachCodeToItsSlotAndEverythingElseToZero) {
  const struct {
    KeyCode key;
    int slot;
  } cases[] = {{0x01, 1},  {0x02, 2},  {0x0F, 3},  {0x14, 4},  {0x15, 5},  {0x1E, 6},  {0xA6, 7},
               {0xA7, 8},  {0xA8, 9},  {0xA9, 10}, {0x16, 11}, {0x17, 12}, {0x1D, 13}, {0x1A, 14},
               {0x19, 15}, {0xAB, 16}, {0xAC, 17}, {0xAD, 18}, {0xAE, 19}, {0xAF, 20}, {0x41, 0},
               {0x00, 0},  {0xAA, 0},  {0x0D, 0},  {0x1B, 0},  {0x05, 0},  {0x1F, 0}};
  for (const auto& c : cases) EXPECT_EQ(function_key_index(c.key), c.slot) << "key " << int(c.key);
}

TEST_F(KeyboardTest, OwnKeyTableHoldsOneCodePerEntryAndNothingElse) {
  // A filler other than zero exposes entries that the installation fails to clear.
  ctx.input.own_key_definitions.fill(0x55);
  install_key_codes(ctx);
  // Twenty entries of 16 bytes come first, then entries of 6 bytes from 320 on. SHIFT + f10 is at
  // 160 + 9 * 16 = 304, cursor left at 320 + 5 * 6 = 350.
  const KeyDefinitionTable& t = ctx.input.own_key_definitions;
  EXPECT_EQ(t[0], 0x01);       // f1
  EXPECT_EQ(t[2 * 16], 0x0F);  // f3
  EXPECT_EQ(t[9 * 16], 0xA9);  // f10
  EXPECT_EQ(t[160], 0x16);     // SHIFT + f1
  EXPECT_EQ(t[160 + 9 * 16], 0xAF);
  EXPECT_EQ(t[320], 0x11);           // ROLL UP
  EXPECT_EQ(t[320 + 4 * 6], 0x05);   // up
  EXPECT_EQ(t[320 + 5 * 6], 0x13);   // left
  EXPECT_EQ(t[320 + 9 * 6], 0x1F);   // HELP
  EXPECT_EQ(t[320 + 10 * 6], 0x00);  // SHIFT + HOME CLR sends nothing
  int non_zero = 0;
  for (uint8_t b : t) non_zero += b != 0;
  // Twenty function keys and ten of the six-byte entries, with one code byte each.
  EXPECT_EQ(non_zero, 30);
}

TEST_F(KeyboardTest, ConsoleDefinitionsComeBackAfterTheExchange) {
  machine.console.key_definitions[0] = 0x1B;
  machine.console.key_definitions[1] = 'S';
  // The read has to come before the own table is written, or the console's definitions would be
  // lost.
  exchange_key_definitions(ctx, KeyTableDirection::read, ctx.input.saved_key_definitions);
  install_key_codes(ctx);
  exchange_key_definitions(ctx, KeyTableDirection::write, ctx.input.own_key_definitions);
  EXPECT_EQ(machine.console.key_definitions[0], 0x01);
  // The old second byte is gone too; an entry is replaced whole, so no tail of a longer definition
  // is sent after the new code.
  EXPECT_EQ(machine.console.key_definitions[1], 0x00);
  exchange_key_definitions(ctx, KeyTableDirection::write, ctx.input.saved_key_definitions);
  EXPECT_EQ(machine.console.key_definitions[0], 0x1B);
  EXPECT_EQ(machine.console.key_definitions[1], 'S');
}

TEST_F(KeyboardTest, PollWithNothingTypedReturnsZeroAfterOneWait) {
  EXPECT_EQ(poll_key(ctx), kKeyNone);
  EXPECT_EQ(host.idle_waits, 1);
  EXPECT_EQ(elapsed_retraces(), 1);
}

// A6h is half-width katakana "wo" in Shift JIS and also the code of f7, so a typed "wo" cannot be
// told from the key.
TEST_F(KeyboardTest, PollReturnsTypedBytesInOrderAndKatakanaWoIsF7) {
  host.type("a\xA6");
  EXPECT_EQ(poll_key(ctx), 'a');
  KeyCode wo = poll_key(ctx);
  EXPECT_EQ(wo, kKeyF7);
  EXPECT_EQ(function_key_index(wo), 7);
  EXPECT_EQ(elapsed_retraces(), 0);  // a key that is there costs no idle retrace
}

TEST_F(KeyboardTest, PollReadsTheMouseOnlyWhenTheSettingIsOn) {
  machine.mouse.installed = true;
  machine.mouse.x = 200;
  machine.mouse.y = 100;
  machine.mouse.right = true;
  // With a key waiting, each poll has something to return, and the two polls differ in the setting
  // alone.
  host.type("x");
  ctx.model.settings.mouse = false;
  poll_key(ctx);
  EXPECT_FALSE(ctx.mouse.right);
  EXPECT_NE(ctx.model.view.mouse_x, 200);
  host.type("x");
  ctx.model.settings.mouse = true;
  poll_key(ctx);
  EXPECT_TRUE(ctx.mouse.right);
  EXPECT_EQ(ctx.model.view.mouse_x, 200);
  EXPECT_EQ(ctx.model.view.mouse_y, 100);
}

TEST_F(KeyboardTest, WaitKeyPassesOverEmptyPollsToTheFirstKey) {
  machine.keys.push(0);  // a zero byte reads as "nothing pending"
  host.type("q");
  EXPECT_EQ(wait_key(ctx, true), 'q');
  EXPECT_TRUE(machine.keys.empty());
}

TEST_F(KeyboardTest, MouseClickEndsTheWaitWithoutAKeyAfterSettling) {
  ctx.model.settings.mouse = true;
  machine.mouse.installed = true;
  machine.mouse.left = true;
  EXPECT_EQ(wait_key(ctx, false), kKeyNone);
  // one empty read, then nine retraces to settle the click
  EXPECT_EQ(elapsed_retraces(), 10);
  // The settling is the last thing to move the clock; no further wait follows it before the
  // return.
  EXPECT_EQ(machine.clock.last_explicit_wait_end_us, machine.clock.virtual_us);
}

TEST_F(KeyboardTest, ClickWithTheMouseOffDoesNotEndTheWait) {
  machine.mouse.left = true;
  host.type("k");
  EXPECT_EQ(wait_key(ctx, false), 'k');
}

// A recorded left press is waited for when the setting is on, a recorded right press with the
// setting on or off.
TEST_F(KeyboardTest, SettleWaitsOnlyForARecordedPress) {
  const struct {
    bool mouse_on, left, right;
    int retraces;
  } cases[] = {{false, false, false, 0},
               {false, true, false, 0},
               {true, true, false, 9},
               {false, false, true, 9},
               {true, false, true, 9}};
  for (const auto& c : cases) {
    // Each case counts from the start time again.
    machine.clock.virtual_us = 1'000'000'000;
    ctx.model.settings.mouse = c.mouse_on;
    ctx.mouse.left = c.left;
    ctx.mouse.right = c.right;
    settle_mouse_click(ctx);
    EXPECT_EQ(elapsed_retraces(), c.retraces) << c.mouse_on << c.left << c.right;
  }
}

// Of the twenty bytes a to t the first fifteen go, so p is next. The host keeps its z, since a
// flush looks at the queue without waiting.
TEST_F(KeyboardTest, FlushDiscardsFifteenBytesAndNeverAsksTheHost) {
  for (int i = 0; i < 20; ++i) machine.keys.push(static_cast<uint8_t>('a' + i));
  host.type("z");
  flush_keys(ctx);
  // The size is checked first because the take below removes a byte.
  EXPECT_EQ(machine.keys.pending.size(), 5u);
  EXPECT_EQ(machine.keys.take(), 'a' + 15);
  EXPECT_EQ(host.keys.size(), 1u);
  EXPECT_EQ(host.idle_waits, 0);
}

// The call works as a toggle: the second identical request undoes the first, guided by the
// remembered fep_switched_on.
TEST_F(KeyboardTest, AskingForTheFepTwiceSwitchesItOnThenOff) {
  fep_open(ctx);
  ctx.model.settings.fep_belt = true;
  set_cursor_and_fep(ctx, 1, true, true);
  EXPECT_TRUE(machine.fep.on);
  EXPECT_TRUE(ctx.input.fep_switched_on);
  set_cursor_and_fep(ctx, 1, true, true);
  EXPECT_FALSE(machine.fep.on);
  EXPECT_FALSE(ctx.input.fep_switched_on);
  // switched on, then a field without FEP wanted switches it off again
  set_cursor_and_fep(ctx, 1, true, true);
  set_cursor_and_fep(ctx, 0, false, true);
  EXPECT_FALSE(machine.fep.on);
}

// The setting and the caller's permission are both needed; either one alone leaves the FEP off,
// but the cursor shape is still set.
TEST_F(KeyboardTest, WithoutTheSwitchesOnlyTheCursorShapeChanges) {
  fep_open(ctx);
  const struct { bool belt, allowed; } cases[] = {{false, true}, {true, false}, {false, false}};
  for (const auto& c : cases) {
    ctx.model.settings.fep_belt = c.belt;
    set_cursor_and_fep(ctx, 1, true, c.allowed);
    EXPECT_FALSE(machine.fep.on);
    EXPECT_FALSE(ctx.input.fep_switched_on);
    EXPECT_EQ(ctx.model.settings.cursor_shape, 1);
  }
}

// 0 and 1 keep their value; whatever else is passed here, even -1, becomes 2.
TEST_F(KeyboardTest, CursorArgumentMapsToHiddenBlockOrUnderline) {
  const int cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {-1, 2}};
  for (const auto& c : cases) {
    set_cursor_and_fep(ctx, c[0], false, false);
    EXPECT_EQ(ctx.model.settings.cursor_shape, c[1]) << c[0];
    EXPECT_EQ(machine.console.cursor_shape, c[1]) << c[0];
  }
}

// Opening notes that the FEP was on and turns it off. The on and off in between must not overwrite
// that note, or closing would leave it off.
TEST_F(KeyboardTest, FepKitPutsBackTheStateItFound) {
  machine.fep.on = true;
  fep_open(ctx);
  EXPECT_FALSE(machine.fep.on);
  fep_on(ctx);
  fep_off(ctx);
  fep_close(ctx);
  EXPECT_TRUE(machine.fep.on);
  EXPECT_FALSE(machine.fep.open);
}

}  // namespace

#include "device/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/terminal/event_printing.h"

namespace karn::testing {
namespace {

using namespace device;

InputEvent Key(uint8_t character, uint8_t scanCode, uint8_t virtualKey, uint8_t modifiers = 0,
               char32_t unicode = 0) {
  InputEvent e;
  e.key.character = character;
  e.key.scanCode = scanCode;
  e.key.virtualKey = virtualKey;
  e.key.modifiers = modifiers;
  e.key.unicode = unicode != 0 ? unicode : character;
  return e;
}

InputEvent Grey(uint8_t scanCode, uint8_t virtualKey, uint8_t modifiers = 0) {
  InputEvent e;
  e.key.scanCode = scanCode;
  e.key.virtualKey = virtualKey;
  e.key.modifiers = modifiers;
  e.key.grey = true;
  return e;
}

InputEvent FKey(int n, uint8_t modifiers = 0) {
  InputEvent e;
  e.key.scanCode = static_cast<uint8_t>(n <= 10 ? 58 + n : 76 + n);
  e.key.virtualKey = static_cast<uint8_t>(vk::kF1 + n - 1);
  e.key.modifiers = modifiers;
  return e;
}

InputEvent Mouse(uint16_t column, uint16_t row, uint8_t buttons, MouseAction action,
                 uint8_t modifiers = 0) {
  InputEvent e;
  e.kind = InputKind::Mouse;
  e.mouse = {column,
             row,
             buttons,
             modifiers,
             action,
             static_cast<uint16_t>(column + 1),
             static_cast<uint16_t>(row + 1)};
  return e;
}

InputEvent Reply(ReplyKind kind, std::vector<uint32_t> parameters, std::string text = "") {
  InputEvent e;
  e.kind = InputKind::Reply;
  e.reply.kind = kind;
  e.reply.parameterCount = static_cast<uint8_t>(parameters.size());
  for (size_t i = 0; i < parameters.size(); ++i) e.reply.parameters[i] = parameters[i];
  e.reply.textLength = static_cast<uint8_t>(text.size());
  for (size_t i = 0; i < text.size(); ++i) e.reply.text[i] = text[i];
  return e;
}

const InputEvent kUp = Grey(scan::kUp, vk::kUp);
const InputEvent kDown = Grey(scan::kDown, vk::kDown);
const InputEvent kHome = Grey(scan::kHome, vk::kHome);
const InputEvent kEnd = Grey(scan::kEnd, vk::kEnd);
const InputEvent kEsc = Key(27, scan::kEscape, vk::kEscape);

std::vector<InputEvent> DecodeAll(KeyDecoder& decoder) {
  std::vector<InputEvent> events;
  InputEvent e;
  while (decoder.Next(e, 0)) events.push_back(e);
  return events;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<InputEvent> expected;
};

TEST(KeyDecoder, TurnsTerminalBytesIntoKeyAndMouseEvents) {
  using S = std::string;
  const Case cases[] = {
      {"letter", "a", {Key('a', 30, 'A')}},
      {"capital carries Shift", "N", {Key('N', 49, 'N', kModShift)}},
      {"digit and shifted digit", "1!", {Key('1', 2, '1'), Key('!', 2, '1', kModShift)}},
      {"space", " ", {Key(' ', 57, 0x20)}},
      {"DEL is Backspace", "\x7f", {Key(8, 14, vk::kBackspace)}},
      {"BS is Backspace", "\x08", {Key(8, 14, vk::kBackspace)}},
      {"Enter", "\r", {Key(13, 28, vk::kEnter)}},
      {"LF is Ctrl+Enter", "\n", {Key(10, 28, vk::kEnter, kModCtrl)}},
      {"Tab", "\t", {Key(9, 15, vk::kTab)}},
      {"Ctrl+C", "\x03", {Key(3, 46, 'C', kModCtrl)}},
      {"Ctrl+Z", "\x1a", {Key(26, 44, 'Z', kModCtrl)}},
      {"NUL is Ctrl+2", S(1, '\0'), {Key(0, 3, '2', kModCtrl)}},
      {"CSI arrows",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {kUp, kDown, Grey(scan::kRight, vk::kRight), Grey(scan::kLeft, vk::kLeft)}},
      {"SS3 arrows", "\x1bOA\x1bOB", {kUp, kDown}},
      {"Home in all forms", "\x1b[H\x1bOH\x1b[1~\x1b[7~", {kHome, kHome, kHome, kHome}},
      {"End in all forms", "\x1b[F\x1bOF\x1b[4~\x1b[8~", {kEnd, kEnd, kEnd, kEnd}},
      {"Ins Del PgUp PgDn",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {Grey(scan::kInsert, vk::kInsert), Grey(scan::kDelete, vk::kDelete),
        Grey(scan::kPageUp, vk::kPageUp), Grey(scan::kPageDown, vk::kPageDown)}},
      {"F1-F4 as SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {FKey(1), FKey(2), FKey(3), FKey(4)}},
      {"F1-F5 of the Linux console", "\x1b[[A\x1b[[B\x1b[[E", {FKey(1), FKey(2), FKey(5)}},
      {"F1-F12 as CSI ~",
       "\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
       {FKey(1), FKey(5), FKey(6), FKey(10), FKey(11), FKey(12)}},
      {"modifier parameters",
       "\x1b[1;5D\x1b[15;2~\x1b[1;3A\x1b[1;2P\x1b[3;8~",
       {Grey(scan::kLeft, vk::kLeft, kModCtrl), FKey(5, kModShift),
        Grey(scan::kUp, vk::kUp, kModAlt), FKey(1, kModShift),
        Grey(scan::kDelete, vk::kDelete, kModShift | kModAlt | kModCtrl)}},
      {"Shift+Tab", "\x1b[Z", {Key(9, 15, vk::kTab, kModShift)}},
      {"keypad 5", "\x1b[E", {Key(0, scan::kKeypad5, vk::kKeypad5WithoutNumLock)}},
      {"Alt as ESC prefix",
       "\x1bn\x1bM\x1b]",
       {Key('n', 49, 'N', kModAlt), Key('M', 50, 'M', kModAlt | kModShift),
        Key(']', 27, 0xDD, kModAlt)}},
      {"Alt+Backspace", "\x1b\x7f", {Key(8, 14, vk::kBackspace, kModAlt)}},
      {"ESC before a sequence is Alt", "\x1b\x1b[A", {Grey(scan::kUp, vk::kUp, kModAlt)}},
      {"CSI u keys",
       "\x1b[97;5u\x1b[13;2u\x1b[57399u",
       {Key(1, 30, 'A', kModCtrl), Key(13, 28, vk::kEnter, kModShift)}},
      {"paste markers vanish", "\x1b[200~hi\x1b[201~", {Key('h', 35, 'H'), Key('i', 23, 'I')}},
      {"focus reports vanish", "\x1b[I\x1b[Ox", {Key('x', 45, 'X')}},
      {"unknown CSI and SS3 vanish whole",
       "\x1b[?1;2c\x1b[>0;95;0c\x1b[1$x\x1bOz\x1b[99~q",
       {Key('q', 16, 'Q')}},
      {"broken CSI is dropped up to the breaking byte", "\x1b[12\x1b[B", {kDown}},
      {"control byte breaks a CSI and counts", "\x1b[1;\x03", {Key(3, 46, 'C', kModCtrl)}},
      {"UTF-8 in CP437",
       "\xc3\xa9\xe2\x96\x91",
       {Key(0x82, 0, 0, 0, 0xE9), Key(0xB0, 0, 0, 0, 0x2591)}},
      {"UTF-8 outside CP437", "\xe2\x82\xac", {Key('?', 0, 0, 0, 0x20AC)}},
      {"invalid UTF-8 is dropped",
       "\xff\x80\xc3(\xed\xa0\x80z",
       {Key('(', 10, '9', kModShift), Key('z', 44, 'Z')}},
      {"SGR mouse press, drag, release",
       "\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<0;11;5m",
       {Mouse(9, 4, kMouseLeft, MouseAction::Press), Mouse(10, 4, kMouseLeft, MouseAction::Move),
        Mouse(10, 4, 0, MouseAction::Release)}},
      {"SGR mouse right and middle with Ctrl",
       "\x1b[<2;1;1M\x1b[<17;2;1M",
       {Mouse(0, 0, kMouseRight, MouseAction::Press),
        Mouse(1, 0, kMouseRight | kMouseMiddle, MouseAction::Press, kModCtrl)}},
      {"SGR wheel",
       "\x1b[<64;3;4M\x1b[<65;3;4M",
       {Mouse(2, 3, 0, MouseAction::WheelUp), Mouse(2, 3, 0, MouseAction::WheelDown)}},
      {"X10 mouse press and release",
       "\x1b[M !!\x1b[M#\x2a\x35",
       {Mouse(0, 0, kMouseLeft, MouseAction::Press), Mouse(9, 20, 0, MouseAction::Release)}},
      {"urxvt mouse", "\x1b[34;5;6M", {Mouse(4, 5, kMouseRight, MouseAction::Press)}},
      {"OSC, DCS and APC replies vanish whole",
       "\x1b]11;rgb:0000/0000/0000\x07\x1b]10;rgb:ffff/ffff/ffff\x1b\\\x1bP1$r0m\x1b\\"
       "\x1b_Gi=1;OK\x1b\\q",
       {Key('q', 16, 'Q')}},
      {"CAN and SUB cancel a string",
       "\x1b]0;ti\x18"
       "a\x1bP1\x1a"
       "b",
       {Key('a', 30, 'A'), Key('b', 48, 'B')}},
      // A terminal ends its strings with ST or BEL: one cut short by an ESC was Alt+].
      {"an ESC that is no ST makes the string's start Alt+] and counts",
       "\x1b]1;\x1b[A",
       {Key(']', 27, 0xDD, kModAlt), Key('1', 2, '1'), Key(';', 39, 0xBA), kUp}},
      {"Alt+] and then a device attributes answer",
       "\x1b]\x1b[?62;22c",
       {Key(']', 27, 0xDD, kModAlt)}},
  };
  for (const Case& c : cases) {
    KeyDecoder whole;
    whole.Feed(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), 0);
    whole.EndOfInput();
    EXPECT_EQ(DecodeAll(whole), c.expected) << c.name;

    // Byte by byte, all at once in time: the same events.
    KeyDecoder single;
    for (char b : c.bytes) single.Feed(reinterpret_cast<const uint8_t*>(&b), 1, 0);
    single.EndOfInput();
    EXPECT_EQ(DecodeAll(single), c.expected) << c.name << " (byte by byte)";
  }
}

// Replies come among the keys; kept, they are events of their own, else only counted. None of
// them is ever a key, however long.
TEST(KeyDecoder, GivesTheTerminalsRepliesAsEventsAndNeverAsKeys) {
  const std::string kittyError = "i=31;ENOENT:" + std::string(200, 'x');
  const Case cases[] = {
      {"device attributes between keys",
       "a\x1b[?62;4;22cb",
       {Key('a', 30, 'A'), Reply(ReplyKind::DeviceAttributes, {62, 4, 22}), Key('b', 48, 'B')}},
      {"graphics attributes, a mode report, the cell size",
       "\x1b[?1;0;256S\x1b[?1016;2$y\x1b[6;20;10t",
       {Reply(ReplyKind::GraphicsAttribute, {1, 0, 256}), Reply(ReplyKind::ModeReport, {1016, 2}),
        Reply(ReplyKind::WindowReport, {6, 20, 10})}},
      {"a huge size is cut, not wrapped",
       "\x1b[6;4294967295;99999999999t",
       {Reply(ReplyKind::WindowReport, {6, 65535, 65535})}},
      {"kitty's answer and the terminal's name",
       "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\",
       {Reply(ReplyKind::KittyGraphics, {}, "i=31;OK"),
        Reply(ReplyKind::Version, {}, "kitty(0.26.5)")}},
      {"a long answer keeps the start of its text",
       "\x1b_G" + kittyError + "\x1b\\q",
       {Reply(ReplyKind::KittyGraphics, {}, kittyError.substr(0, TerminalReply::kMaxText)),
        Key('q', 16, 'Q')}},
      {"strings of 20000 bytes are no keys",
       "\x1bP" + std::string(20000, 'k') + "\x1b\\\x1b]" + std::string(20000, 'k') + "\a\x1b_" +
           std::string(20000, 'k') + "\x1b\\z",
       {Key('z', 44, 'Z')}},
  };
  for (const Case& c : cases) {
    for (bool keep : {true, false}) {
      std::vector<InputEvent> expected;
      for (const InputEvent& e : c.expected) {
        if (keep || e.kind != InputKind::Reply) expected.push_back(e);
      }
      KeyDecoder whole;
      whole.KeepReplies(keep);
      whole.Feed(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), 0);
      EXPECT_EQ(DecodeAll(whole), expected) << c.name << (keep ? "" : ", replies not kept");
      KeyDecoder single;
      single.KeepReplies(keep);
      for (char b : c.bytes) single.Feed(reinterpret_cast<const uint8_t*>(&b), 1, 0);
      EXPECT_EQ(DecodeAll(single), expected) << c.name << " (byte by byte)";
    }
  }
}

void FeedAt(KeyDecoder& decoder, const std::string& bytes, uint64_t ms) {
  decoder.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), ms);
}

TEST(KeyDecoder, LoneEscIsTheEscKeyOnceTheEscapeTimeoutPasses) {
  constexpr uint64_t kDue = 1000 + KeyDecoder::kEscapeTimeoutMs;
  static_assert(KeyDecoder::kEscapeTimeoutMs < 300, "a lone Esc counts within 0.3 s");
  KeyDecoder decoder;
  FeedAt(decoder, "\x1b", 1000);
  InputEvent e;
  EXPECT_EQ(decoder.MillisecondsUntilTimeout(1010), KeyDecoder::kEscapeTimeoutMs - 10);
  EXPECT_FALSE(decoder.Peek(e, 1010));
  EXPECT_FALSE(decoder.Next(e, kDue - 1));
  ASSERT_TRUE(decoder.Next(e, kDue));
  EXPECT_EQ(e, kEsc);
  EXPECT_EQ(decoder.MillisecondsUntilTimeout(kDue), -1);
}

// Answers to a request for the primary device attributes are counted and are never keys,
// however the reads cut them; other replies that end in 'c' are not answers.
TEST(KeyDecoder, CountsDeviceAttributeAnswers) {
  KeyDecoder decoder;
  FeedAt(decoder, "\x1b[?62;4c", 0);
  FeedAt(decoder, "a\x1b[?1;2", 10);
  EXPECT_EQ(decoder.DeviceAttributeAnswers(), 1u);
  FeedAt(decoder, "c\x1b[>0;10;1c", 20);  // then the secondary attributes
  EXPECT_EQ(decoder.DeviceAttributeAnswers(), 2u);
  std::vector<InputEvent> events;
  InputEvent e;
  while (decoder.Next(e, 30)) events.push_back(e);
  EXPECT_EQ(events, std::vector<InputEvent>{Key('a', 30, 'A')});

  // A reply after a lone ESC does not put off its time-out.
  FeedAt(decoder, "\x1b", 1000);
  FeedAt(decoder, "\x1b[?1;2c", 1200);
  EXPECT_EQ(decoder.DeviceAttributeAnswers(), 3u);
  ASSERT_TRUE(decoder.Next(e, 1000 + KeyDecoder::kEscapeTimeoutMs));
  EXPECT_EQ(e, kEsc);
}

// The way out counts answers with events dropped: keys typed meanwhile are not kept, and
// keys decoded before and after are.
TEST(KeyDecoder, DroppingEventsStillCountsAnswers) {
  KeyDecoder decoder;
  FeedAt(decoder, "a", 0);
  decoder.DropEvents(true);
  FeedAt(decoder, "xy\x1b[?62;4cz", 10);
  EXPECT_EQ(decoder.DeviceAttributeAnswers(), 1u);
  decoder.DropEvents(false);
  FeedAt(decoder, "b", 20);
  std::vector<InputEvent> events;
  InputEvent e;
  while (decoder.Next(e, 30)) events.push_back(e);
  EXPECT_EQ(events, (std::vector<InputEvent>{Key('a', 30, 'A'), Key('b', 48, 'B')}));
}

// Over a network the bytes of one key come apart in time.
TEST(KeyDecoder, KeysAndReportsSplitInTimeAreStillOneEvent) {
  struct Split {
    const char* name;
    std::vector<std::string> pieces;  // fed 150 ms apart
    InputEvent expected;
  };
  const Split cases[] = {
      {"Up arrow", {"\x1b", "[A"}, kUp},
      {"Up arrow, every byte apart", {"\x1b", "[", "A"}, kUp},
      {"SS3 F1", {"\x1b", "O", "P"}, FKey(1)},
      {"SGR mouse report", {"\x1b[<0;1", "0;5", "M"}, Mouse(9, 4, kMouseLeft, MouseAction::Press)},
      {"Alt+Up", {"\x1b", "\x1b[", "A"}, Grey(scan::kUp, vk::kUp, kModAlt)},
      {"a reply, then a key", {"\x1b]11;rgb:00", "00/0000/0000\x1b", "\\x"}, Key('x', 45, 'X')},
      // Replies the terminal sent while the key was in transit.
      {"Up arrow, replies between", {"\x1b", "\x1b[?1;2c\x1b[?1;2c", "[A"}, kUp},
      {"SGR mouse report, a reply between",
       {"\x1b[<0;1", "\x1b[?1;2c", "0;5M"},
       Mouse(9, 4, kMouseLeft, MouseAction::Press)},
      {"Esc, then a reply", {"\x1b", "\x1b[?1;2c"}, kEsc},
      {"Esc and a reply in one read", {"\x1b\x1b[?1;2c"}, kEsc},
  };
  for (const Split& c : cases) {
    KeyDecoder decoder;
    uint64_t ms = 0;
    for (const std::string& piece : c.pieces) {
      FeedAt(decoder, piece, ms);
      ms += 150;
    }
    std::vector<InputEvent> events;
    InputEvent e;
    while (decoder.Next(e, ms + KeyDecoder::kSequenceTimeoutMs)) events.push_back(e);
    EXPECT_EQ(events, std::vector<InputEvent>{c.expected}) << c.name;
  }
}

TEST(KeyDecoder, OverlongStringIsSkippedToItsEnd) {
  KeyDecoder decoder;
  FeedAt(decoder, "\x1bP" + std::string(500, 'q') + "\x1b\\x", 0);
  EXPECT_LE(decoder.PendingByteCount(), KeyDecoder::kMaxSequenceBytes);
  EXPECT_EQ(DecodeAll(decoder), std::vector<InputEvent>{Key('x', 45, 'X')});

  // Its end may come in a later read; an ESC that is no ST ends it and counts.
  KeyDecoder split;
  FeedAt(split, "\x1b]" + std::string(200, ';'), 0);
  FeedAt(split, "rgb\x1b", 10);
  FeedAt(split, "[B", 20);
  InputEvent e;
  ASSERT_TRUE(split.Next(e, 20));
  EXPECT_EQ(e, kDown);

  // One whose end never comes is over once its time is up: keys count again.
  KeyDecoder endless;
  FeedAt(endless, "\x1b_" + std::string(100, 'G'), 0);
  EXPECT_EQ(endless.MillisecondsUntilTimeout(0),
            static_cast<int32_t>(KeyDecoder::kSequenceTimeoutMs));
  EXPECT_FALSE(endless.Next(e, KeyDecoder::kSequenceTimeoutMs));
  FeedAt(endless, "z", KeyDecoder::kSequenceTimeoutMs + 1);
  ASSERT_TRUE(endless.Next(e, KeyDecoder::kSequenceTimeoutMs + 1));
  EXPECT_EQ(e, Key('z', 44, 'Z'));
}

TEST(KeyDecoder, SequenceArrivingInPiecesWithinTheTimeoutIsOneKey) {
  KeyDecoder decoder;
  InputEvent e;
  FeedAt(decoder, "\x1b", 0);
  EXPECT_FALSE(decoder.Next(e, 30));
  FeedAt(decoder, "[1;", 30);
  EXPECT_FALSE(decoder.Next(e, 70));  // 40 ms after the last byte
  FeedAt(decoder, "5D", 70);
  ASSERT_TRUE(decoder.Next(e, 70));
  EXPECT_EQ(e, Grey(scan::kLeft, vk::kLeft, kModCtrl));
}

TEST(KeyDecoder, PrefixesLeftHangingResolveAtTheTimeout) {
  struct Hanging {
    std::string bytes;
    uint32_t timeoutMs;
    std::vector<InputEvent> expected;
  };
  constexpr uint32_t kEscape = KeyDecoder::kEscapeTimeoutMs;
  constexpr uint32_t kSequence = KeyDecoder::kSequenceTimeoutMs;
  const Hanging cases[] = {
      {"\x1b[", kSequence, {Key('[', 26, 0xDB, kModAlt)}},
      {"\x1bO", kSequence, {Key('O', 24, 'O', kModAlt | kModShift)}},
      {"\x1b]", kSequence, {Key(']', 27, 0xDD, kModAlt)}},
      {"\x1b\x1b", kEscape, {kEsc, kEsc}},
      {"\x1b[1;5", kSequence, {}},        // an unfinished sequence is dropped whole
      {"\x1b[M!", kSequence, {}},         // so is an unfinished X10 report
      {"\x1bP1$r0m\x1b", kSequence, {}},  // and an unfinished string
      {"\xe2\x96", kEscape, {}},          // and an unfinished character
      {"x\x1b", kEscape, {Key('x', 45, 'X'), kEsc}},
  };
  for (const Hanging& c : cases) {
    KeyDecoder decoder;
    FeedAt(decoder, c.bytes, 0);
    std::vector<InputEvent> events;
    InputEvent e;
    while (decoder.Next(e, c.timeoutMs - 1)) events.push_back(e);
    while (decoder.Next(e, c.timeoutMs)) events.push_back(e);
    EXPECT_EQ(events, c.expected) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(decoder.PendingByteCount(), 0u);
    // Nothing of it comes back later.
    FeedAt(decoder, "z", 2000);
    ASSERT_TRUE(decoder.Next(e, 2000));
    EXPECT_EQ(e, Key('z', 44, 'Z'));
  }
}

TEST(KeyDecoder, OverlongSequenceIsSkippedToItsFinalByte) {
  KeyDecoder decoder;
  std::string bytes = "\x1b[" + std::string(500, '1') + "~x";
  FeedAt(decoder, bytes, 0);
  EXPECT_LE(decoder.PendingByteCount(), KeyDecoder::kMaxSequenceBytes);
  EXPECT_EQ(DecodeAll(decoder), std::vector<InputEvent>{Key('x', 45, 'X')});

  // A control byte ends the skipping and counts.
  KeyDecoder broken;
  FeedAt(broken, "\x1b[" + std::string(200, ';') + "\r", 0);
  EXPECT_EQ(DecodeAll(broken), std::vector<InputEvent>{Key(13, 28, vk::kEnter)});
}

}  // namespace
}  // namespace karn::testing

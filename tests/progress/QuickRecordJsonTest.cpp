// The tree-less reader and writer must agree with ReadRecord and WriteRecord on everything they
// accept, and accept nothing those refuse.
#include "progress/QuickRecordJson.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "platform/core/Storage.h"
#include "progress/PlayerDataRecords.h"

namespace sw {
namespace {

// Records and texts go through both the quick code and the full ReadRecord and WriteRecord, and
// the results are compared. TryRead and TryWrite return an empty optional for what they leave to
// the full versions, so an empty result is a valid answer, while a wrong value or an accepted bad
// text is a failure. The record built here is the common starting point: it pairs a filled level
// with a default one and a world that has levels with one that has none, and the tests then vary
// single fields or damage its text.
PlayerData Sample() {
  PlayerData data;
  data.Money = 1234.56f;
  LevelData level;
  level.Name = "Level1-1";
  level.DisplayName = "First Flight";
  level.UnlockRequirements = {"Level0-1", "Level0-2"};
  level.RequiredPickups = 2;
  level.TotalPickups = 5;
  level.PickupsCompleted = -3;
  level.Completed = true;
  level.Unlock = {"L_Wing.json", "Lift"};
  data.Progress.Worlds = {{"Meadows", "", 0, true, {}, {level, LevelData{}}},
                          {"Peaks", "peaks_world", 40, false, {"Meadows"}, {}}};
  return data;
}

// ReadRecord's verdict on `text`, against TryRead's.
void ExpectSameReading(const std::string& text, bool quickExpected) {
  SCOPED_TRACE(text);
  const std::optional<PlayerData> quick = quick_json::TryRead<PlayerData>(text);
  std::optional<PlayerData> full;
  // Either exception counts as a refusal and leaves `full` empty; any other exception escapes and
  // fails the test.
  try {
    full = ReadRecord<PlayerData>(text);
  } catch (const RecordError&) {
  } catch (const Json::exception&) {
  }
  // For text that the full reader refuses, `quickExpected` is not looked at: the quick reader must
  // decline in every such case.
  if (!full) {
    EXPECT_FALSE(quick) << "the quick reader accepted text that the full reader refuses";
    return;
  }
  EXPECT_EQ(quick.has_value(), quickExpected);
  if (quick) {
    EXPECT_EQ(*quick, *full);
    // Comparing the records is not enough, because -0.0f == 0.0f holds; the written texts differ
    // when the sign was lost.
    EXPECT_EQ(WriteRecord(*quick), WriteRecord(*full)) << "down to the sign of zero";
  }
}

TEST(QuickRecordJson, WritesExactlyWhatWriteRecordWrites) {
  std::vector<PlayerData> records = {PlayerData{}, Sample()};
  // The values sit where number formatting tends to differ: negative zero, the largest finite
  // float, a subnormal (1e-40f), and 123456792, which lies in a range where neighbouring floats
  // are 8 apart.
  for (const float money : {0.1f, -0.0f, 1e-7f, 123456792.0f, 3.4028235e38f, 1e-40f, 5.0f, -0.25f}) {
    PlayerData data = Sample();
    data.Money = money;
    records.push_back(data);
  }
  for (const PlayerData& data : records) {
    const std::optional<std::string> quick = quick_json::TryWrite(data);
    // This has to be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(quick);
    EXPECT_EQ(*quick, WriteRecord(data));
  }
}

TEST(QuickRecordJson, WritingLeavesEscapesNonAsciiAndNonFiniteNumbersToWriteRecord) {
  // The explicit length of 4 keeps the zero byte in the last name; without it the string would end
  // at "nul" and need no escape at all.
  for (const std::string& name :
       std::vector<std::string>{"say \"hi\"", "back\\slash", "tab\there", "Höhe", std::string("nul\0", 4)}) {
    PlayerData data = Sample();
    data.Progress.Worlds[0].Levels[0].DisplayName = name;
    EXPECT_FALSE(quick_json::TryWrite(data)) << name;
  }
  PlayerData data = Sample();
  data.Money = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(quick_json::TryWrite(data));
}

TEST(QuickRecordJson, ReadsWhatTheFullReaderReads) {
  const std::string sample = WriteRecord(Sample());
  struct Case {
    std::string text;
    bool quick;  // whether the quick reader should take it (when the full reader does)
  };
  // Numbers are tried on both sides of their limits. 18446744073709551616 is one past the unsigned
  // 64-bit range but still fits Money as a float, whereas 1e39 fits a double and not a float.
  // UnlockCost may reach 2147483647 but not 2147483648. A null passes for a name or a list, but
  // not for Money or Progress.
  const std::vector<Case> cases = {
      {sample, true},
      {WriteRecord(Sample(), true), true},
      {" \t\r\n{ \"Money\" : 5 , \"Progress\" : { \"Worlds\" : [ ] } } \n", true},
      {R"({})", true},
      {R"({"Money":-0})", true},
      {R"({"Money":-0.0})", true},
      {R"({"Money":1e2,"Extra":{"a":[1,2.5e-3,true,false,null,"x",{"b":[]}]}})", true},
      {R"({"Progress":{"Worlds":[{"Name":null,"Levels":null,"UnlockRequirements":[null,"a"]}]}})", true},
      {R"({"Money":18446744073709551616})", true},
      {R"({"Money":-9223372036854775809})", true},
      {R"({"Money":123456789012345678901234567890})", true},
      {R"({"Money":1.00000001})", true},
      {R"({"Progress":{"Worlds":[{"UnlockCost":2147483647}]}})", true},
      {R"({"Progress":{"Worlds":[{"UnlockCost":-2147483648}]}})", true},
      {R"({"Progress":{"Worlds":[{"Name":"caf\u00e9"}]}})", false},
      {R"({"Progress":{"Worlds":[{"Name":"a\"b"}]}})", false},
      {"{\"Progress\":{\"Worlds\":[{\"Name\":\"Höhe\"}]}}", false},
      {R"({"Progress":{"Worlds":[{"UnlockCost":3.0}]}})", false},
      {R"({"Money":1,"Money":2})", false},
      {R"({"Progress":{"Worlds":[]},"Progress":{"Worlds":[{"Name":"W"}]}})", false},
      {"\xEF\xBB\xBF{}", false},
      // Refused by both.
      {R"({"Progress":{"Worlds":[{"UnlockCost":2147483648}]}})", false},
      {R"({"Progress":{"Worlds":[{"UnlockCost":-2147483649}]}})", false},
      {R"({"Progress":{"Worlds":[{"UnlockCost":1.5}]}})", false},
      {R"({"Money":1e400})", false},
      {R"({"Money":1e39})", false},
      {R"({"Money":"5"})", false},
      {R"({"Money":true})", false},
      {R"({"Money":null})", false},
      {R"({"Progress":null})", false},
      {R"({"Progress":{"Worlds":[{"Completed":1}]}})", false},
      {R"({"Progress":{"Worlds":{}}})", false},
      {R"({"Money":01})", false},
      {R"({"Money":1.})", false},
      {R"({"Money":.5})", false},
      {R"({"Money":+1})", false},
      {R"({"Money":-})", false},
      {R"({"Money":1e})", false},
      {R"({"Money":NaN})", false},
      {R"({"Money":5,})", false},
      {R"({"Money":5} x)", false},
      {R"({"Money":5}{})", false},
      {R"({"Money" 5})", false},
      {R"({Money:5})", false},
      {R"({"Extra":[1,]})", false},
      {R"({"Extra":tru})", false},
      {R"({"Extra":"unterminated})", false},
      {"{\"Extra\":\"line\nbreak\"}", false},
      {R"([])", false},
      {"", false},
      {std::string(200, '[') + std::string(200, ']'), false},
      {"{\"Extra\":" + std::string(100, '[') + std::string(100, ']') + "}", false},
  };
  for (const Case& c : cases) ExpectSameReading(c.text, c.quick);
}

TEST(QuickRecordJson, AgreesOnRandomRecordsAndDamagedTexts) {
  // The fixed seed gives the same sequence in each run, so a failing round can be repeated.
  std::mt19937 random(20240611u);
  for (int round = 0; round < 300; ++round) {
    PlayerData data = Sample();
    std::uint32_t bits = random();
    data.Money = std::bit_cast<float>(bits);
    // Random bits can form an infinity or a NaN, which TryWrite declines, so these and values
    // beyond 3e38 are replaced by an amount from 0 to 999.99.
    if (!std::isfinite(data.Money) || std::fabs(data.Money) > 3e38f)
      data.Money = float(bits % 100000) / 100.0f;
    data.Progress.Worlds[0].Levels[0].TotalPickups = static_cast<std::int32_t>(random());
    const std::optional<std::string> quick = quick_json::TryWrite(data);
    ASSERT_TRUE(quick);
    ASSERT_EQ(*quick, WriteRecord(data));
    ExpectSameReading(*quick, true);

    // One byte removed, doubled or replaced: the readers must still agree.
    std::string damaged = *quick;
    // The text holds at least its braces, so the modulus is not zero and `at` is a valid index for
    // all three kinds of damage.
    const std::size_t at = random() % damaged.size();
    switch (round % 3) {
      case 0:
        damaged.erase(at, 1);
        break;
      case 1:
        damaged.insert(at, 1, damaged[at]);
        break;
      default:
        // The literal has 16 characters, so the index stays short of its terminating zero. They
        // are JSON punctuation, number parts and first letters of literals, which keeps the
        // damaged text close to valid JSON.
        damaged[at] = "{}[],:\"0-.eE tnf"[random() % 16];
        break;
    }
    // Only one direction is checked, since the quick reader may decline damaged text that the full
    // one still reads. If it accepts text that the full reader refuses, ReadRecord throws below
    // and the test fails.
    const std::optional<PlayerData> quickDamaged = quick_json::TryRead<PlayerData>(damaged);
    if (quickDamaged) {
      SCOPED_TRACE(damaged);
      EXPECT_EQ(WriteRecord(*quickDamaged), WriteRecord(ReadRecord<PlayerData>(damaged)));
    }
  }
}

}  // namespace
}  // namespace sw

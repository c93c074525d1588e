// PlayerData.json is read and written on every progress query and change by the direct record
// reader and writer: they must agree with ReadRecord and WriteRecord on every text, taking what
// those take and refusing what those refuse.
#include "platform/core/RecordText.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "platform/core/Storage.h"
#include "shared/PlayerDataRecords.h"

namespace sw {
namespace {

PlayerData Sample() {
  PlayerData data;
  data.Money = 1234.56f;
  LevelData level;
  level.Name = "Level1-1";
  level.DisplayName = "First Flight";
  level.UnlockRequirements = {"Level0-1", "Level0-2"};
  level.RequiredPickups = 2;
  level.TotalPickups = 5;
  // ReadPlayerDataFile would refuse a negative count, but the plain record readers compared here
  // have no such rule, so this exercises the minus sign.
  level.PickupsCompleted = -3;
  level.Completed = true;
  level.Unlock = {"L_Wing.json", "Lift"};
  data.Progress.Worlds = {{"Meadows", "", 0, true, {}, {level, LevelData{}}},
                          {"Peaks", "peaks_world", 40, false, {"Meadows"}, {}}};
  return data;
}

// The direct reader's verdict on `text` against ReadRecord's: both refuse it, or both read the
// same record.
void ExpectSameReading(const std::string& text) {
  SCOPED_TRACE(text);
  std::optional<PlayerData> direct;
  try {
    direct = ReadRecordText<PlayerData>(text);
  } catch (const RecordError&) {
  }
  std::optional<PlayerData> full;
  try {
    full = ReadRecord<PlayerData>(text);
  } catch (const RecordError&) {
  } catch (const Json::exception&) {
  }
  // Has to be an assertion that stops: if just one reader took the text, the other optional would
  // be empty and must not be read.
  ASSERT_EQ(direct.has_value(), full.has_value())
      << (direct ? "only the direct reader takes it" : "only ReadRecord takes it");
  if (direct) {
    EXPECT_EQ(*direct, *full);
    // The comparison above treats 0.0 and -0.0 as equal, but their written texts differ.
    EXPECT_EQ(WriteRecord(*direct), WriteRecord(*full)) << "down to the sign of zero";
  }
}

TEST(PlayerDataText, WritesExactlyWhatWriteRecordWrites) {
  std::vector<PlayerData> records = {PlayerData{}, Sample()};
  // Covers the awkward floats: negative zero, the largest finite value, and 1e-40, which lies
  // below the smallest normal float of about 1.2e-38 and has fewer digits of precision.
  for (const float money : {0.1f, -0.0f, 1e-7f, 123456792.0f, 3.4028235e38f, 1e-40f, 5.0f, -0.25f}) {
    PlayerData data = Sample();
    data.Money = money;
    records.push_back(data);
  }
  for (const std::string& name :
       std::vector<std::string>{"say \"hi\"", "back\\slash", "tab\there", "Höhe", std::string("nul\0", 4)}) {
    PlayerData data = Sample();
    data.Progress.Worlds[0].Levels[0].DisplayName = name;
    records.push_back(data);
  }
  for (const PlayerData& data : records) EXPECT_EQ(WriteRecordText(data), WriteRecord(data));
}

TEST(PlayerDataText, RefusesToWriteWhatWriteRecordRefuses) {
  PlayerData data = Sample();
  // JSON has no way to write infinity, so both writers must refuse instead of producing a text
  // that can't be read back.
  data.Money = std::numeric_limits<float>::infinity();
  EXPECT_THROW(WriteRecordText(data), RecordError);
  EXPECT_THROW(WriteRecord(data), RecordError);
}

TEST(PlayerDataText, ReadsWhatTheFullReaderReads) {
  const std::string sample = WriteRecord(Sample());
  // No expected values are listed, because ReadRecord sets the standard. Many texts sit on a
  // boundary: 2147483647 fits a 32-bit price and 2147483648 does not, while 18446744073709551616
  // is 2^64, one too large for any 64-bit integer, and so has to be read as a floating-point
  // amount. Repeated members, escapes, nulls and deep nesting are further places where two readers
  // could easily differ.
  const std::vector<std::string> cases = {
      sample,
      WriteRecord(Sample(), true),
      " \t\r\n{ \"Money\" : 5 , \"Progress\" : { \"Worlds\" : [ ] } } \n",
      R"({})",
      R"({"Money":-0})",
      R"({"Money":-0.0})",
      R"({"Money":1e2,"Extra":{"a":[1,2.5e-3,true,false,null,"x",{"b":[]}]}})",
      R"({"Progress":{"Worlds":[{"Name":null,"Levels":null,"UnlockRequirements":[null,"a"]}]}})",
      R"({"Money":18446744073709551616})",
      R"({"Money":-9223372036854775809})",
      R"({"Money":123456789012345678901234567890})",
      R"({"Money":1.00000001})",
      R"({"Progress":{"Worlds":[{"UnlockCost":2147483647}]}})",
      R"({"Progress":{"Worlds":[{"UnlockCost":-2147483648}]}})",
      R"({"Progress":{"Worlds":[{"Name":"caf\u00e9"}]}})",
      R"({"Progress":{"Worlds":[{"Name":"a\"b"}]}})",
      "{\"Progress\":{\"Worlds\":[{\"Name\":\"Höhe\"}]}}",
      R"({"Progress":{"Worlds":[{"UnlockCost":3.0}]}})",
      R"({"Money":1,"Money":2})",
      R"({"Progress":{"Worlds":[]},"Progress":{"Worlds":[{"Name":"W"}]}})",
      "\xEF\xBB\xBF{}",
      // Texts that ReadRecord refuses.
      R"({"Progress":{"Worlds":[{"UnlockCost":2147483648}]}})",
      R"({"Progress":{"Worlds":[{"UnlockCost":-2147483649}]}})",
      R"({"Progress":{"Worlds":[{"UnlockCost":1.5}]}})",
      R"({"Money":1e400})",
      R"({"Money":1e39})",
      R"({"Money":"5"})",
      R"({"Money":true})",
      R"({"Money":null})",
      R"({"Progress":null})",
      R"({"Progress":{"Worlds":[{"Completed":1}]}})",
      R"({"Progress":{"Worlds":{}}})",
      R"({"Money":01})",
      R"({"Money":1.})",
      R"({"Money":.5})",
      R"({"Money":+1})",
      R"({"Money":-})",
      R"({"Money":1e})",
      R"({"Money":NaN})",
      R"({"Money":5,})",
      R"({"Money":5} x)",
      R"({"Money":5}{})",
      R"({"Money" 5})",
      R"({Money:5})",
      R"({"Extra":[1,]})",
      R"({"Extra":tru})",
      R"({"Extra":"unterminated})",
      "{\"Extra\":\"line\nbreak\"}",
      R"([])",
      "",
      std::string(200, '[') + std::string(200, ']'),
      "{\"Extra\":" + std::string(100, '[') + std::string(100, ']') + "}",
  };
  for (const std::string& text : cases) ExpectSameReading(text);
}

TEST(PlayerDataText, AgreesOnRandomRecordsAndDamagedTexts) {
  // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
  std::mt19937 random(20240611u);
  for (int round = 0; round < 300; ++round) {
    PlayerData data = Sample();
    std::uint32_t bits = random();
    // Taking random bits as a float reaches tiny, huge and negative amounts that a random decimal
    // would hardly ever produce.
    data.Money = std::bit_cast<float>(bits);
    // Some bit patterns are infinity or NaN, which can't be written. Those, and values beyond
    // 3e38, are replaced by an amount from 0 to 999.99.
    if (!std::isfinite(data.Money) || std::fabs(data.Money) > 3e38f)
      data.Money = float(bits % 100000) / 100.0f;
    data.Progress.Worlds[0].Levels[0].TotalPickups = static_cast<std::int32_t>(random());
    const std::string text = WriteRecordText(data);
    ASSERT_EQ(text, WriteRecord(data));
    ExpectSameReading(text);

    // One byte removed, doubled or replaced: the readers must still agree.
    std::string damaged = text;
    // The text holds at least the braces and member names, so the remainder is never taken by
    // zero.
    const std::size_t at = random() % damaged.size();
    switch (round % 3) {
      case 0:
        damaged.erase(at, 1);
        break;
      case 1:
        damaged.insert(at, 1, damaged[at]);
        break;
      default:
        // The literal has 16 characters before its closing zero byte, so the index runs from 0 to
        // 15. They are mostly JSON punctuation and number parts, which are likelier to damage the
        // structure than random letters.
        damaged[at] = "{}[],:\"0-.eE tnf"[random() % 16];
        break;
    }
    // A damaged text may still be valid, for instance when a digit is doubled. The check therefore
    // asks for agreement and not for a refusal.
    ExpectSameReading(damaged);
  }
}

}  // namespace
}  // namespace sw

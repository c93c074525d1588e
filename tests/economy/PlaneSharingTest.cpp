// Planes passed on as one .skyplane file: shared from the saved planes, read back through every
// check, matched against the player's shop and saved with the money taken.
#include "economy/PlaneSharing.h"

#include <gtest/gtest.h>

#include "WorkshopFixture.h"
#include "platform/core/Record.h"
#include "platform/net/RawZip.h"
#include "shared/PlaneFileValidation.h"

namespace sw {
namespace {

using test::RawZip;
using test::RawZipEntry;

// Serves as the texture's file name, as the reference in the wing's look and as the asset name in
// the archives below, so these must stay equal.
const std::string kPaint = test::Id(50);

// A painted two-part plane "Hawk" saved in a workshop whose shop sells both its parts.
class PlaneSharingTest : public test::WorkshopFixture {
 protected:
  // The shop prices of 10 and 12 add up to the 22 expected as the import price below. The texture
  // and the look have to be in place before the last line saves the plane, because SharePlane
  // works from the saved plane.
  void SetUp() override {
    WorkshopFixture::SetUp();
    WriteStructural("S_PaperBody.json", Entry("PaperBody", "Paper Body", 10));
    WriteLift("L_PaperWing.json", Entry("PaperWing", "Paper Wing", 12));
    paint.width = 4;
    paint.height = 2;
    // Red climbs from 0 to 140 in steps of 20 and blue falls from 255 to 248, so all 8 pixels
    // differ and a swapped or shifted pixel would show in a comparison.
    for (int i = 0; i < 4 * 2; ++i)
      paint.rgba.insert(paint.rgba.end(), {std::uint8_t(20 * i), 200, std::uint8_t(255 - i), 255});
    WriteTextureFile(UtilsPersistence::SavedTexturesPath(), kPaint, paint);
    hawk = TwoPartPlane("Hawk");
    PartPresentationData& look = hawk.PlaneParts[1].PartPresentationData;
    look = {kPaint, 4, 2, 32};
    WriteSavedPlane(hawk);
  }

  // The files a player keeps, so a refused import can be shown to have written nothing.
  static std::vector<std::string> PlayerFiles() {
    // Texture names get a prefix so that a plane and a texture of the same name stay apart in the
    // list. Only names are gathered, so comparing two lists shows added or removed files, not
    // changed contents.
    std::vector<std::string> out = fs::List(UtilsPersistence::SavedPlanesPath());
    for (const std::string& t : fs::List(UtilsPersistence::SavedTexturesPath()))
      out.push_back("Textures/" + t);
    return out;
  }
  // A friend's game: the plane and its paint are not here.
  void ForgetHawk() {
    fs::Delete(SavedPlaneFile("Hawk"));
    fs::Delete(fs::Join(UtilsPersistence::SavedTexturesPath(), kPaint));
  }
  // Reads the file from disk rather than looking at the PlaneImport, so the tests see what was
  // really saved.
  static PlaneTreeJsonFormat SavedPlane(const std::string& name) {
    return ReadPlaneFile(fs::ReadText(SavedPlaneFile(name)), name + ".json");
  }

  TexturePixels paint;
  PlaneTreeJsonFormat hawk;
};

TEST_F(PlaneSharingTest, ASharedPaintedPlaneComesBackWholeInAnotherGame) {
  const std::string path = SharePlane("Hawk");
  EXPECT_EQ(path, fs::Join(SharedFolderPath(), "Hawk.skyplane"));
  EXPECT_EQ(ListSharedFiles(), std::vector<std::string>{"Hawk.skyplane"});
  ForgetHawk();

  PlaneImport import = PrepareImport(path);
  EXPECT_FALSE(import.nameTaken);
  EXPECT_TRUE(import.toBuy.empty());
  EXPECT_FLOAT_EQ(import.price, 22);
  SaveImportedPlane(import, "Hawk");

  const PlaneTreeJsonFormat back = SavedPlane("Hawk");
  ASSERT_EQ(back.PlaneParts.size(), 2u);
  EXPECT_EQ(back.PlaneParts[0].PartID, hawk.PlaneParts[0].PartID);
  EXPECT_EQ(back.PlaneParts[1].LocalPosition.x, hawk.PlaneParts[1].LocalPosition.x);
  EXPECT_EQ(back.LiftParts, hawk.LiftParts);
  const PartPresentationData& look = back.PlaneParts[1].PartPresentationData;
  EXPECT_EQ(look.TextureWidth, 4);
  EXPECT_EQ(ReadTextureFile(UtilsPersistence::SavedTexturesPath(), look.TextureName, 4, 2), paint);
  EXPECT_FLOAT_EQ(Money(), 500 - 22);
  // And it builds.
  EXPECT_NE(PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(back), nullptr);
}

TEST_F(PlaneSharingTest, PaintAlreadyThereIsKeptAndNeverOverwritten) {
  const std::string path = SharePlane("Hawk");
  PlaneImport import = PrepareImport(path);
  SaveImportedPlane(import, "Hawk2");
  // Nothing was forgotten here, so the same pixels already lie under kPaint; the import refers to
  // that file instead of adding a copy.
  EXPECT_EQ(SavedPlane("Hawk2").PlaneParts[1].PartPresentationData.TextureName, kPaint);
  EXPECT_EQ(fs::List(UtilsPersistence::SavedTexturesPath()).size(), 1u);

  // Other pixels under the same name arrive under a fresh name; the player's file stays.
  TexturePixels other = paint;
  // This byte was 20 * 0 = 0, so the two textures differ by one in a single channel; a check of
  // name and size alone would take them for equal.
  other.rgba[0] = 1;
  WriteTextureFile(UtilsPersistence::SavedTexturesPath(), kPaint, other);
  SaveImportedPlane(import, "Hawk3");
  const std::string fresh = SavedPlane("Hawk3").PlaneParts[1].PartPresentationData.TextureName;
  EXPECT_NE(fresh, kPaint);
  EXPECT_EQ(ReadTextureFile(UtilsPersistence::SavedTexturesPath(), fresh, 4, 2), paint);
  EXPECT_EQ(ReadTextureFile(UtilsPersistence::SavedTexturesPath(), kPaint, 4, 2), other);
}

TEST_F(PlaneSharingTest, PricesComeFromThePlayersShopNotFromTheFile) {
  // A file that says its parts cost a fortune (sold again, it would mint money) or nothing.
  hawk.PlaneParts[0].Cost = 1e6f;
  hawk.PlaneParts[1].Cost = 0;
  const std::string path = fs::Join(SharedFolderPath(), "Rich.skyplane");
  // Packed directly from the edited record, as SharePlane would use the saved plane, whose costs
  // were not touched.
  fs::WriteBytesAtomic(path, SharedPlaneBytes(hawk, UtilsPersistence::SavedTexturesPath()));
  const PlaneImport import = PrepareImport(path);
  EXPECT_FLOAT_EQ(import.price, 22);
  SaveImportedPlane(import, "Rich");
  EXPECT_FLOAT_EQ(SavedPlane("Rich").PlaneParts[0].Cost, 10);
  EXPECT_FLOAT_EQ(SavedPlane("Rich").PlaneParts[1].Cost, 12);
}

TEST_F(PlaneSharingTest, FileNamesAreMadeSafe) {
  // Letters and digits stay, a space or dot between them turns into an underscore, and slashes,
  // other punctuation, leading dots and the bytes of ö are dropped. Nothing is left of "..", so it
  // falls back to "Plane", just as the empty name does.
  const struct {
    const char* name;
    const char* safe;
  } cases[] = {
      {"Hawk", "Hawk"},
      {"../../etc/passwd", "etcpasswd"},
      {"My plane.v2", "My_plane_v2"},
      {"..", "Plane"},
      {"", "Plane"},
      {"a\\b:c*?\"<>|", "abc"},
      {"Zwölf", "Zwlf"},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeSharedFileName(c.name), c.safe) << c.name;
  EXPECT_EQ(SafeSharedFileName(std::string(200, 'x')).size(), kMaxSharedFileNameLength);
}

// ---- files that are damaged or made to harm ----

struct Asset {
  std::string name, kind, path, data;
};

// Sizes are taken from the data itself, so the manifest agrees with the assets and a case is
// refused for the defect it names rather than for a mismatch here.
std::string ManifestOf(const std::vector<Asset>& assets) {
  Json list = Json::array();
  for (const Asset& a : assets)
    list.push_back({{"Name", a.name}, {"Kind", a.kind}, {"Path", a.path}, {"Size", a.data.size()}});
  return WriteJson(Json{{"Name", "SharedPlane"}, {"Assets", list}}, false);
}

// The extra entries go into the zip but not into the manifest, which is how the cases bring in
// paths, links and sizes that the manifest doesn't mention.
std::vector<std::uint8_t> Archive(const std::vector<Asset>& assets, std::vector<RawZipEntry> extra = {}) {
  std::vector<RawZipEntry> entries{{"bundle.json", ManifestOf(assets)}};
  for (const Asset& a : assets) entries.push_back({a.path, a.data});
  for (RawZipEntry& e : extra) entries.push_back(std::move(e));
  return RawZip(entries);
}

// The defaults give an acceptable record; a bad case changes one argument, such as version 2 for a
// newer format or 0 for an unknown one.
std::string ShareRecord(int version = 1, const char* format = "skyplane") {
  return WriteJson(Json{{"Format", format}, {"FormatVersion", version}, {"PlaneName", "Hawk"}}, false);
}

TEST_F(PlaneSharingTest, DamagedOrHostileFilesAreRefusedWithOneMessageAndWriteNothing) {
  const std::string planeText = WriteRecord(hawk);
  const std::string pixels(paint.rgba.begin(), paint.rgba.end());
  const Asset share{"Share", "text", "share.json", ShareRecord()};
  const Asset plane{"Plane", "text", "plane.json", planeText};
  const Asset texture{kPaint, "texture", "Textures/" + kPaint, pixels};
  PlaneTreeJsonFormat badName = hawk;
  badName.PlanePresentationData.PlaneName = "../Hawk";
  std::vector<RawZipEntry> crowd;
  // Distinct names keep duplicates from being the reason; with bundle.json and the three assets
  // the archive holds 604 entries.
  for (int i = 0; i < 600; ++i) crowd.push_back({"Textures/t" + std::to_string(i), "x"});

  // In an extra entry the third field is the size the zip claims for it and the fourth its Unix
  // mode, where 0120777 marks a symbolic link. The bomb claims 50u << 20 = 52428800 bytes for 1000
  // characters of data, over 52000 to 1, while deflate can reach only about 1032 to 1. The texture
  // of the wrong size has 4 bytes more than the 32 that 4 * 2 RGBA pixels need.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"not a zip", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}, "not a zip archive"},
      {"empty", {}, "empty"},
      {"zip slip", Archive({share, plane, texture}, {{"../../evil.sh", "x"}}), "'..'"},
      {"zip slip in a folder", Archive({share, plane, texture}, {{"Textures/../../evil", "x"}}), "'..'"},
      {"absolute path", Archive({share, plane, texture}, {{"/etc/evil", "x"}}), "absolute"},
      {"link", Archive({share, plane, texture}, {{"Textures/link", "/etc/passwd", std::nullopt, 0120777}}),
       "link"},
      {"huge entry", Archive({share, plane, texture}, {{"big", "x", 0xFFFFFFF0u}}), "over the limit"},
      {"compression bomb", Archive({share, plane, texture}, {{"bomb", std::string(1000, 'x'), 50u << 20}}),
       "more than a packed file can"},
      {"too many entries", Archive({share, plane, texture}, crowd), "more than"},
      {"newer format", Archive({{"Share", "text", "share.json", ShareRecord(2)}, plane, texture}),
       "newer version"},
      {"format zero", Archive({{"Share", "text", "share.json", ShareRecord(0)}, plane, texture}),
       "unknown format"},
      {"other format", Archive({{"Share", "text", "share.json", ShareRecord(1, "zip")}, plane, texture}),
       "not a shared plane"},
      {"share record not JSON", Archive({{"Share", "text", "share.json", "{nope"}, plane, texture}),
       "share record"},
      {"no share record", Archive({plane, texture}), "no share record"},
      {"broken plane JSON", Archive({share, {"Plane", "text", "plane.json", "{\"PlaneParts\":[{"}, texture}),
       "Hawk.skyplane"},
      {"plane that is no tree",
       Archive({share, {"Plane", "text", "plane.json", R"({"PlaneParts":[]})"}, texture}), "Hawk.skyplane"},
      {"plane name with a path",
       Archive({share, {"Plane", "text", "plane.json", WriteRecord(badName)}, texture}), "Hawk.skyplane"},
      {"texture of the wrong size",
       Archive({share, plane, {kPaint, "texture", texture.path, pixels + "xxxx"}}), kPaint.c_str()},
      {"texture missing", Archive({share, plane}), "missing"},
      {"texture not worn", Archive({share, plane, texture, {"Stray", "texture", "Textures/Stray", pixels}}),
       "does not wear"},
      {"something else inside", Archive({share, plane, texture, {"run", "text", "run.sh", "rm -rf /"}}),
       "no part of a shared plane"},
  };
  const std::vector<std::string> before = PlayerFiles();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = fs::Join(SharedFolderPath(), "Hawk.skyplane");
    // Each case replaces the file at one path. Some expected messages consist of this file name,
    // so changing it would break them.
    fs::WriteBytesAtomic(path, c.bytes);
    try {
      PlaneImport import = PrepareImport(path);
      // "Other" is a free name, so a clash can't be what stops the import. Both steps sit in the
      // try because a refusal by either one counts.
      SaveImportedPlane(import, "Other");
      ADD_FAILURE() << "imported";
    } catch (const SharingError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    EXPECT_EQ(PlayerFiles(), before);
    EXPECT_FLOAT_EQ(Money(), 500);
  }
  // The shipped seed of the fuzz harness is a sound file.
  EXPECT_NO_THROW(
      ReadSharedPlaneFile(std::string(SW_RESOURCE_DIR) + "/../tests/data/SharedPlanes/Dart.skyplane"));
}

// ---- parts the player does not have ----

TEST_F(PlaneSharingTest, PartsNotWonAreRefusedAndPartsForCrystalsAreBoughtFirst) {
  const std::string path = SharePlane("Hawk");
  ForgetHawk();

  // Replaces the entry written by SetUp: template, name and price stay, and just the unlocked flag
  // changes.
  WriteLift("L_PaperWing.json", Entry("PaperWing", "Paper Wing", 12, /*unlocked=*/false));
  try {
    PrepareImport(path);
    ADD_FAILURE() << "a part not won was taken";
  } catch (const SharingError& e) {
    EXPECT_NE(std::string(e.what()).find("Paper Wing, which you have not won"), std::string::npos)
        << e.what();
  }

  fs::Delete(fs::Join(PersistentDirectory::File(GlobalNames::LiftButtonsRelativePath), "L_PaperWing.json"));
  EXPECT_THROW(PrepareImport(path), SharingError);  // a part this shop does not have at all

  // Now the part is available but tied to a product for 3 crystals that isn't bought yet:
  // PrepareImport accepts the plane and lists the purchase in toBuy instead of refusing.
  WriteLift("L_PaperWing.json", Entry("PaperWing", "Paper Wing", 12, true, "wing.paper", 3));
  PlaneImport import = PrepareImport(path);
  ASSERT_EQ(import.toBuy.size(), 1u);
  EXPECT_EQ(import.toBuy[0].productID, "wing.paper");
  EXPECT_EQ(import.CrystalsToBuy(), 3);
  EXPECT_THROW(SaveImportedPlane(import, "Hawk"), SharingError);  // not before they are bought
  EXPECT_FALSE(fs::Exists(SavedPlaneFile("Hawk")));

  // 2 crystals are fewer than the 3 needed; the refusal must neither take them nor unlock the
  // product.
  SetCrystals(2);
  EXPECT_THROW(BuyPartsToImport(import), SharingError);
  EXPECT_EQ(Crystals(), 2);
  EXPECT_FALSE(PlayerDataPersistence::Instance().IsProductUnlocked("wing.paper"));

  SetCrystals(10);
  BuyPartsToImport(import);
  EXPECT_EQ(Crystals(), 7);
  EXPECT_TRUE(PlayerDataPersistence::Instance().IsProductUnlocked("wing.paper"));
  // The same import is used without being prepared again: buying the parts is enough to lift the
  // refusal seen above.
  SaveImportedPlane(import, "Hawk");
  EXPECT_TRUE(fs::Exists(SavedPlaneFile("Hawk")));
}

TEST_F(PlaneSharingTest, APartOfAnotherKindThanTheShopsIsRefused) {
  // The wing listed as a body: it would not build as the shop's wing.
  hawk.StructuralParts.push_back({hawk.LiftParts[0].PartID});
  // Cleared last, because the line above still reads the wing's PartID from this list. The part
  // then stands in one list only, so the refusal is about its kind.
  hawk.LiftParts.clear();
  const std::string path = fs::Join(SharedFolderPath(), "Odd.skyplane");
  fs::WriteBytesAtomic(path, SharedPlaneBytes(hawk, UtilsPersistence::SavedTexturesPath()));
  try {
    PrepareImport(path);
    ADD_FAILURE() << "taken";
  } catch (const SharingError& e) {
    EXPECT_NE(std::string(e.what()).find("lists the Paper Wing as a body; the shop sells it as a wing"),
              std::string::npos)
        << e.what();
  }
}

TEST_F(PlaneSharingTest, TooLittleMoneyWritesNothing) {
  const std::string path = SharePlane("Hawk");
  ForgetHawk();
  const std::vector<std::string> before = PlayerFiles();
  SetMoney(5);
  // Preparing succeeds with 5 against a price of 22; the balance matters first in
  // SaveImportedPlane.
  const PlaneImport import = PrepareImport(path);
  EXPECT_THROW(SaveImportedPlane(import, "Hawk"), SharingError);
  EXPECT_EQ(PlayerFiles(), before);
  EXPECT_FLOAT_EQ(Money(), 5);
}

TEST_F(PlaneSharingTest, ASavedPlaneOfTheSameNameIsSeenAndAnotherNameOffered) {
  const std::string path = SharePlane("Hawk");
  const PlaneImport import = PrepareImport(path);
  EXPECT_TRUE(import.nameTaken);
  // The number starts at 2 and goes up to the first name not taken, so once Hawk2 is saved the
  // offer becomes Hawk3.
  EXPECT_EQ(FreePlaneName("Hawk"), "Hawk2");
  WriteSavedPlane(TwoPartPlane("Hawk2"));
  EXPECT_EQ(FreePlaneName("Hawk"), "Hawk3");
}

}  // namespace
}  // namespace sw

// The balance markers follow the plane on the bench the frame it changes, and only show while
// their toggle is on.
#include "WorkshopTestSupport.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "workshop/BalanceMarkers.h"

namespace sw::test {
namespace {

class BalanceMarkersTest : public WorkshopFixture {
 protected:
  void SetUp() override {
    WorkshopFixture::SetUp();
    MakeCamera();
    toggle_ = scene().CreateObject("Toggle")->AddComponent<Toggle>();
    text_ = scene().CreateObject("Summary")->AddComponent<Text>();
    markers_ = scene().CreateObject("Markers")->AddComponent<BalanceMarkers>();
    markers_->toggle.Set(toggle_);
    markers_->summaryText.Set(text_);
  }
  int ShownLines() {
    int n = 0;
    for (const LineRenderer* l : scene().FindComponents<LineRenderer>()) n += l->Enabled() ? 1 : 0;
    return n;
  }
  Toggle* toggle_ = nullptr;
  Text* text_ = nullptr;
  BalanceMarkers* markers_ = nullptr;
};

TEST_F(BalanceMarkersTest, FollowTheToggleAndThePlane) {
  // A body with a wing well ahead of its middle: the lift sits ahead of the weight.
  SceneObject* root = BuildPlane({{"S_PaperBody"}, {"L_PaperWing", 0, {0.25f, 0.05f}}});
  RunFrames(1);
  EXPECT_FALSE(markers_->Showing());
  EXPECT_EQ(ShownLines(), 0);
  EXPECT_FALSE(text_->Object().ActiveSelf());

  toggle_->SetIsOn(true);
  RunFrames(1);
  ASSERT_TRUE(markers_->Showing());
  EXPECT_TRUE(text_->Object().ActiveSelf());
  EXPECT_EQ(markers_->Balance().verdict, PlaneBalance::Verdict::TailHeavy) << text_->text;
  EXPECT_NE(text_->text.find("tail-heavy"), std::string::npos);
  EXPECT_EQ(ShownLines(), 4);  // mass ring and bar, lift ring and arrow

  // The wing moved behind the middle: the next frame says so.
  Piece(root, 1)->GetTransform().SetLocalPosition(Vec3(-0.2f, 0.05f, 0));
  RunFrames(1);
  EXPECT_NE(markers_->Balance().verdict, PlaneBalance::Verdict::TailHeavy) << text_->text;

  // Selling the wing takes the lift markers away.
  scene().DestroyImmediate(Piece(root, 1));
  RunFrames(1);
  EXPECT_EQ(markers_->Balance().verdict, PlaneBalance::Verdict::NoLift);
  EXPECT_EQ(ShownLines(), 2);

  toggle_->SetIsOn(false);
  RunFrames(1);
  EXPECT_FALSE(markers_->Showing());
  EXPECT_EQ(ShownLines(), 0);
  EXPECT_FALSE(text_->Object().ActiveSelf());
}

TEST_F(BalanceMarkersTest, HideWithoutAPlane) {
  toggle_->SetIsOn(true);
  RunFrames(2);
  EXPECT_FALSE(markers_->Showing());
  EXPECT_EQ(ShownLines(), 0);
}

}  // namespace
}  // namespace sw::test

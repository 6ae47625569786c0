// CAcroEvent from the driver's packed words, and the controller's scaling, filtering and
// stop.
#include "acrotest.h"
#include "acromotioncontroller.h"

namespace {

using namespace acrotest;

// One pair of packed words and the event expected from it: type 4 if both words are zero,
// otherwise 2 in these cases.
struct Sample {
    uint32_t translation, rotation;
    int32_t type;
    float tx, ty, tz, rx, ry, rz;
};

// Each word holds three signed fields of 11, 11 and 10 bits from the low end, so the first two
// span -1024 to 1023 and the third -512 to 511. A first field of 0x400 must therefore read as
// -1024, and a word of 0x7FF as -1 on its first axis with zeros on the others.
TEST(AcroEvent, FromPackedWords) {
    const Sample cases[] = {
        {0, 0, 4, 0, 0, 0, 0, 0, 0},
        {VwmPackTriple(1, 0, 0), 0, 2, 1, 0, 0, 0, 0, 0},
        {0, VwmPackTriple(0, 0, -1), 2, 0, 0, 0, 0, 0, -1},
        {VwmPackTriple(-1024, 1023, -512), VwmPackTriple(1023, -1024, 511), 2, -1024, 1023, -512, 1023, -1024, 511},
        {0xFFFFFFFFu, 0x7FFu, 2, -1, -1, -1, -1, 0, 0},
        {0x400u | (0x400u << 11) | (0x200u << 22), 0, 2, -1024, -1024, -512, 0, 0, 0},
        {0x3FFu | (0x3FFu << 11) | (0x1FFu << 22), 0, 2, 1023, 1023, 511, 0, 0, 0},
    };
    for (const Sample& s : cases) {
        CAcroEvent e((WPARAM)s.translation, (LPARAM)(int32_t)s.rotation);
        SCOPED_TRACE(std::to_string(s.translation) + " " + std::to_string(s.rotation));
        EXPECT_EQ(s.type, e.type);
        EXPECT_EQ(-1, e.button);
        const float got[6] = {e.tx, e.ty, e.tz, e.rx, e.ry, e.rz};
        const float want[6] = {s.tx, s.ty, s.tz, s.rx, s.ry, s.rz};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(want[i], got[i]) << "axis " << i;
    }
    CAcroEvent b = CAcroEvent::Button(7);
    EXPECT_EQ(1, b.type);
    EXPECT_EQ(7, b.button);
    EXPECT_EQ(0, b.tx);
    CAcroEvent zero;
    EXPECT_EQ(4, zero.type);
    EXPECT_EQ(-1, zero.button);
}

class Controller : public CAcroMotionController {
public:
    std::vector<CAcroEvent> motions, buttons;
    bool pass = true;
    LRESULT OnMotion(const CAcroEvent& e) override {
        motions.push_back(e);
        return 1;
    }
    LRESULT OnButton(const CAcroEvent& e) override {
        buttons.push_back(e);
        return 1;
    }
    BOOL FilterEvent(CAcroEvent& e) override {
        // Added after the scaling: a raw ry of 16 at rotation scale 2 arrives as 32.5, where
        // adding the half first would give 33.
        e.ry += 0.5f;   // seen by OnMotion
        return pass;
    }
    void SetScales(float translation, float rotation) {
        m_transScale = translation;
        m_rotScale = rotation;
    }
};

class AcroController : public ::testing::Test {
protected:
    void SetUp() override {
        fakeacro::Reset();
        ASSERT_TRUE(Handshake(main.hwnd, &handshake));
    }
    MainWindow main;
    AcroHandshake handshake = {};
};

TEST_F(AcroController, MotionOnlyWhileConnectedScaledAndFiltered) {
    Controller c;
    EXPECT_EQ(1.0f, c.GetBaseScale());
    EXPECT_EQ(1.0f, c.GetTransScale());
    EXPECT_EQ(1.0f, c.GetRotScale());
    const WPARAM t = VwmPackTriple(100, -200, 40);
    const LPARAM r = (LPARAM)(int32_t)VwmPackTriple(-8, 16, 2);
    // Called directly, since there is no child window to send to before Open.
    c.OnRawMotion(t, r);
    EXPECT_TRUE(c.motions.empty());   // not connected

    ASSERT_TRUE(c.Open(GetModuleHandleW(nullptr), main.hwnd));
    EXPECT_TRUE(c.IsConnected());
    c.SetScales(0.5f, 2.0f);
    // Sent rather than posted, so the handler has run when the call returns and no pumping is
    // needed.
    SendMessageW(c.GetChildWindow(), MotionMsg(), t, r);
    ASSERT_EQ(1u, c.motions.size());
    // Refers into the vector, which a later motion may reallocate, so it is read in full before
    // the next one is sent.
    const CAcroEvent& e = c.motions[0];
    EXPECT_EQ(2, e.type);
    EXPECT_EQ(50, e.tx);
    EXPECT_EQ(-100, e.ty);
    EXPECT_EQ(20, e.tz);
    EXPECT_EQ(-16, e.rx);
    EXPECT_EQ(32.5f, e.ry);
    EXPECT_EQ(4, e.rz);

    // A filter answering FALSE drops the event before OnMotion, so the count stays at 1.
    c.pass = false;
    SendMessageW(c.GetChildWindow(), MotionMsg(), t, r);
    EXPECT_EQ(1u, c.motions.size());
    c.pass = true;

    // Buttons: the number, not scaled, the second word not used.
    SendMessageW(c.GetChildWindow(), PressMsg(), 6, 32);
    ASSERT_EQ(1u, c.buttons.size());
    EXPECT_EQ(1, c.buttons[0].type);
    EXPECT_EQ(6, c.buttons[0].button);

    // Stop: a zero event through the filter, once.
    c.Stop();
    EXPECT_FALSE(c.IsConnected());
    ASSERT_EQ(2u, c.motions.size());
    EXPECT_EQ(4, c.motions[1].type);
    // Zero scales to zero, so the half added by the filter is all that remains and shows that the
    // filter ran.
    EXPECT_EQ(0.5f, c.motions[1].ry);
    // Neither a second stop nor a late motion may add a third event.
    c.Stop();
    EXPECT_EQ(2u, c.motions.size());
    SendMessageW(c.GetChildWindow(), MotionMsg(), t, r);
    EXPECT_EQ(2u, c.motions.size());
}

}  // namespace

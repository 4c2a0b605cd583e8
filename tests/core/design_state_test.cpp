#include "core/design_state.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace vantor::core {
namespace {

TEST(DesignState, StartsAtTheInitialValues) {
    const DesignState state;
    EXPECT_EQ(state.fs, 0.0f);
    EXPECT_EQ(state.Qts, 0.0f);
    EXPECT_EQ(state.Vas, 0.0f);
    for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
        EXPECT_EQ(state.Vb(slot), 0.0f) << slot;
        EXPECT_EQ(state.fb(slot), 0.0f) << slot;
        EXPECT_EQ(state.BoxShown(slot), 0) << slot;
    }
    EXPECT_EQ(state.PortBox, 0);
    EXPECT_TRUE(state.PortDiameterText.empty());
    EXPECT_TRUE(state.CurrentFileName.empty());
    EXPECT_TRUE(state.SelectedFileName.empty());
    EXPECT_TRUE(state.LineBreak.empty());
    EXPECT_FALSE(state.FileDialogCancelled);
    EXPECT_FALSE(state.DataChanged);
    EXPECT_EQ(state.VbFocusCount, 0);
}

TEST(DesignState, ConstantsAndSlotNumbers) {
    EXPECT_EQ(std::string(ProductName), "Vantor");
    EXPECT_EQ(std::string(ProductVersion), "2.0 for Windows");
    EXPECT_EQ(std::string(LineBreakText), "\r\n");
    EXPECT_EQ(KeeleBox, 5);
    EXPECT_EQ(DovanBox, 6);
}

TEST(DesignState, SlotsAreOneBasedAndSeparate) {
    DesignState state;
    for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
        state.Vb(slot) = static_cast<float>(slot * 10);
        state.fb(slot) = static_cast<float>(slot);
        state.BoxShown(slot) = static_cast<std::int16_t>(slot % 2);
    }
    EXPECT_EQ(state.vbSlots[0], 10.0f);
    EXPECT_EQ(state.Vb(6), 60.0f);
    EXPECT_EQ(state.fb(KeeleBox), 5.0f);
    EXPECT_EQ(state.BoxShown(3), 1);
    EXPECT_EQ(state.BoxShown(4), 0);
}

TEST(DesignState, SlotOutsideOneToSixIsRefused) {
    DesignState state;
    const DesignState& constState = state;
    EXPECT_THROW(state.Vb(0), std::out_of_range);
    EXPECT_THROW(state.fb(7), std::out_of_range);
    EXPECT_THROW(state.BoxShown(-1), std::out_of_range);
    EXPECT_THROW(constState.Vb(0), std::out_of_range);
    EXPECT_THROW(state.Vb(std::numeric_limits<int>::min()), std::out_of_range);
    EXPECT_THROW(state.fb(std::numeric_limits<int>::max()), std::out_of_range);
}

TEST(DesignState, UserSlots) {
    EXPECT_FALSE(IsUserSlot(0));
    EXPECT_TRUE(IsUserSlot(1));
    EXPECT_TRUE(IsUserSlot(4));
    EXPECT_FALSE(IsUserSlot(5));
    EXPECT_FALSE(IsUserSlot(-1));
}

TEST(DesignState, VbFocusCountSaturates) {
    DesignState state;
    CountVbFocus(state);
    CountVbFocus(state);
    EXPECT_EQ(state.VbFocusCount, 2);
    state.VbFocusCount = std::numeric_limits<std::int16_t>::max() - 1;
    CountVbFocus(state);
    EXPECT_EQ(state.VbFocusCount, 32767);
    CountVbFocus(state);
    CountVbFocus(state);
    EXPECT_EQ(state.VbFocusCount, 32767);
}

TEST(DesignState, ResetForNewSpeakerClearsWhatNewWrites) {
    DesignState state;
    state.fs = 30.0f;
    state.Qts = 0.4f;
    state.Vas = 100.0f;
    for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
        state.Vb(slot) = 50.0f;
        state.fb(slot) = 40.0f;
        state.BoxShown(slot) = 1;
    }
    state.PortBox = 3;
    state.PortDiameterText = "50.8 mm, 2'";
    state.CurrentFileName = "/home/user/woofer.spk";
    state.SelectedFileName = "/home/user/other.spk";
    state.LineBreak = LineBreakText;
    state.FileDialogCancelled = true;
    state.DataChanged = true;
    state.VbFocusCount = 4;

    ResetForNewSpeaker(state);

    EXPECT_EQ(state.CurrentFileName, "Untitled");
    EXPECT_EQ(state.fs, 0.0f);
    EXPECT_EQ(state.Qts, 0.0f);
    EXPECT_EQ(state.Vas, 0.0f);
    for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
        EXPECT_EQ(state.Vb(slot), 0.0f) << slot;
        EXPECT_EQ(state.fb(slot), 0.0f) << slot;
        EXPECT_EQ(state.BoxShown(slot), 0) << slot;
    }
    EXPECT_EQ(state.PortBox, 0);
    EXPECT_TRUE(state.PortDiameterText.empty());
    EXPECT_FALSE(state.DataChanged);
    // Not written by New.
    EXPECT_EQ(state.SelectedFileName, "/home/user/other.spk");
    EXPECT_EQ(state.LineBreak, "\r\n");
    EXPECT_TRUE(state.FileDialogCancelled);
    EXPECT_EQ(state.VbFocusCount, 4);
}

}  // namespace
}  // namespace vantor::core

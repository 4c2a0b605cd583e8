#include "files/design_file.h"

#include <gtest/gtest.h>

#include "file_test_support.h"

namespace vantor::files {
namespace {

// A design with something in every field that the file keeps.
class DesignFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        fields = {"SW-12", "Acme, Inc.", "12\" woofer ", "", "30", ".4", "100 Hz"};
        state.fs = 99.0f;  // not consulted: the file keeps the field texts
        state.Vb(1) = 50.0f;
        state.fb(1) = 0.0f;
        state.BoxShown(1) = 1;
        state.Vb(2) = 33.3333f;
        state.fb(2) = 42.5f;
        state.Vb(3) = 1234.567f;
        state.fb(3) = 31.954999924f;
        state.BoxShown(3) = -1;  // only 1 is written as "Show"
        state.Vb(4) = 0.5f;
        state.Vb(5) = 108.1f;  // computed slots are not written
        state.BoxShown(5) = 1;
        state.PortBox = 2;
        state.PortDiameterText = "50.8 mm, 2'";
    }

    core::DesignState state;
    FieldTexts fields;
};

TEST_F(DesignFileTest, GoldenFileByteForByte) {
    const SerialiseResult out = Serialise(MakeSpeakerFile(state, fields));
    ASSERT_TRUE(out.ok) << out.error.message;
    const std::string golden =
        "Vantor 2.0\r\n"
        "SW-12\r\n"
        "Acme, Inc.\r\n"
        "12\" woofer \r\n"
        "\r\n"
        "30\r\n"
        ".4\r\n"
        "100 Hz\r\n"
        "Dummy Line  9\r\n"
        "Dummy Line 10\r\n"
        "Dummy Line 11\r\n"
        "Dummy Line 12\r\n"
        "Dummy Line 13\r\n"
        "Dummy Line 14\r\n"
        "Dummy Line 15\r\n"
        "Dummy Line 16\r\n"
        "Dummy Line 17\r\n"
        "Dummy Line 18\r\n"
        "Dummy Line 19\r\n"
        "Dummy Line 20\r\n"
        "50.00\r\n"
        "0.00\r\n"
        "Show\r\n"
        "33.33\r\n"
        "42.50\r\n"
        "NoShow\r\n"
        "1234.57\r\n"
        "31.96\r\n"
        "NoShow\r\n"
        "0.50\r\n"
        "0.00\r\n"
        "NoShow\r\n"
        "Dummy Line 33\r\n"
        "Dummy Line 34\r\n"
        "Dummy Line 35\r\n"
        "2\r\n"
        "50.8 mm, 2'\r\n";
    ASSERT_EQ(out.bytes.size(), golden.size());
    for (std::size_t k = 0; k < golden.size(); ++k) {
        ASSERT_EQ(out.bytes[k], golden[k]) << "byte " << k;
    }
}

TEST_F(DesignFileTest, NoPortBoxIsAnEmptyLine36) {
    state.PortBox = 0;
    const SerialiseResult out = Serialise(MakeSpeakerFile(state, fields));
    ASSERT_TRUE(out.ok);
    EXPECT_NE(out.bytes.find("Dummy Line 35\r\n\r\n50.8 mm, 2'\r\n"), std::string::npos);
}

TEST_F(DesignFileTest, RoundTripGivesTextsFlagsAndTwoDecimalBoxes) {
    const ReadResult read = Parse(Serialise(MakeSpeakerFile(state, fields)).bytes);
    ASSERT_EQ(read.status, ReadStatus::Loaded);
    EXPECT_EQ(read.file.model, fields.Model);
    EXPECT_EQ(read.file.description, fields.Desc);
    EXPECT_EQ(read.file.Box(2).vbText, "33.33");

    core::DesignState loaded;
    FieldTexts loadedFields;
    ApplySpeakerFile(read.file, loaded, loadedFields);
    // The texts come back and are then committed as on leaving their fields.
    EXPECT_EQ(loadedFields.Model, fields.Model);
    EXPECT_EQ(loadedFields.Manuf, fields.Manuf);
    EXPECT_EQ(loadedFields.Desc, fields.Desc);
    EXPECT_EQ(loadedFields.Serial, fields.Serial);
    EXPECT_EQ(loadedFields.fs_text, "30");
    EXPECT_EQ(loadedFields.Qts_text, "0.4");
    EXPECT_EQ(loadedFields.Vas_text, "100");
    EXPECT_EQ(loaded.fs, 30.0f);
    EXPECT_EQ(loaded.Qts, 0.4f);
    EXPECT_EQ(loaded.Vas, 100.0f);
    EXPECT_EQ(loaded.Vb(1), 50.0f);
    EXPECT_EQ(loaded.Vb(2), 33.33f);
    EXPECT_EQ(loaded.fb(2), 42.5f);
    EXPECT_EQ(loaded.Vb(3), 1234.57f);
    EXPECT_EQ(loaded.fb(3), 31.96f);
    EXPECT_EQ(loaded.Vb(4), 0.5f);
    EXPECT_EQ(loaded.BoxShown(1), 1);
    EXPECT_EQ(loaded.BoxShown(2), 0);
    EXPECT_EQ(loaded.BoxShown(3), 0);
    EXPECT_EQ(loaded.PortBox, 2);
    EXPECT_EQ(loaded.PortDiameterText, "50.8 mm, 2'");
}

TEST_F(DesignFileTest, LoadingKeepsComputedSlotsAndAnUnnamedPortBox) {
    std::vector<std::string> lines = testing::ValidLines();
    lines[35] = "";  // no port box
    const ReadResult read = Parse(testing::Joined(lines));
    ASSERT_EQ(read.status, ReadStatus::Loaded);
    state.PortBox = 3;
    state.fb(6) = 23.0f;
    ApplySpeakerFile(read.file, state, fields);
    EXPECT_EQ(state.PortBox, 3);
    EXPECT_EQ(state.Vb(5), 108.1f);
    EXPECT_EQ(state.BoxShown(5), 1);
    EXPECT_EQ(state.fb(6), 23.0f);
    EXPECT_EQ(state.Vb(2), 108.14f);
    EXPECT_EQ(state.BoxShown(3), 1);
}

TEST_F(DesignFileTest, LoadingCommitsTheParameterTexts) {
    std::vector<std::string> lines = testing::ValidLines();
    lines[5] = "40 Hz";
    lines[6] = "abc";
    lines[7] = "50000";
    const ReadResult read = Parse(testing::Joined(lines));
    ASSERT_EQ(read.status, ReadStatus::Loaded);
    ApplySpeakerFile(read.file, state, fields);
    EXPECT_EQ(fields.fs_text, "40");
    EXPECT_EQ(state.fs, 40.0f);
    EXPECT_EQ(fields.Qts_text, "0");
    EXPECT_EQ(state.Qts, 0.0f);
    EXPECT_EQ(fields.Vas_text, "32767");
    EXPECT_EQ(state.Vas, 32767.0f);
}

// Using a library or measured driver: the driver's texts, parameters and details come
// in; the boxes, the port, the system, the drive level and later keys stay the design's.
TEST_F(DesignFileTest, ADriverFileReplacesTheDriverAndKeepsTheBoxes) {
    SpeakerFile driver;
    driver.model = "W8";
    driver.manufacturer = "Acme";
    driver.fsText = "32.5";
    driver.qtsText = "0.38";
    driver.vasText = "41";
    driver.details.Re = 6.1;
    driver.details.Qms = 4.2;
    driver.details.Volts = 10.0;
    driver.Box(1).vb = 77.0f;
    state.system.drivers = 2;
    core::DriverDetails details;
    details.Bl = 9.0;
    details.Volts = 4.0;
    details.laterKeys = {{"Kms", "1"}};
    const core::DesignState before = state;

    FieldTexts texts = fields;
    ApplyDriverFile(driver, state, texts, details);

    EXPECT_EQ(texts.Model, "W8");
    EXPECT_EQ(texts.Manuf, "Acme");
    EXPECT_EQ(texts.Desc, "");
    EXPECT_EQ(texts.fs_text, "32.5");
    EXPECT_FLOAT_EQ(state.fs, 32.5f);
    EXPECT_FLOAT_EQ(state.Qts, 0.38f);
    EXPECT_FLOAT_EQ(state.Vas, 41.0f);
    EXPECT_EQ(details.Re, 6.1);
    EXPECT_EQ(details.Qms, 4.2);
    EXPECT_FALSE(details.Bl.has_value());
    EXPECT_EQ(details.Volts, 4.0);
    ASSERT_EQ(details.laterKeys.size(), 1u);
    for (int slot = 1; slot <= 6; ++slot) {
        EXPECT_EQ(state.Vb(slot), before.Vb(slot)) << slot;
        EXPECT_EQ(state.fb(slot), before.fb(slot)) << slot;
        EXPECT_EQ(state.BoxShown(slot), before.BoxShown(slot)) << slot;
    }
    EXPECT_EQ(state.PortBox, before.PortBox);
    EXPECT_EQ(state.PortDiameterText, before.PortDiameterText);
    EXPECT_EQ(state.system, before.system);
}

}  // namespace
}  // namespace vantor::files

// The preset table, the stored triple and how the triple maps onto each
// desktop backend.
#include "service/host/AccelerationPreset.h"
#include "service/host/CorePointerSettings.h"
#include "service/host/LibinputPointerSettings.h"
#include "service/host/PointerAcceleration.h"

#include <gtest/gtest.h>
#include <climits>
#include <vector>

using tx::service::accelerationPresetParameters;
using tx::service::CorePointerSettings;
using tx::service::LibinputPointerSettings;
using tx::service::PointerAcceleration;
using tx::service::PointerParameters;
using tx::service::PointerSettings;

namespace {

constexpr int kKeep = -100;  // in the expected table: the stored value stays

struct PresetRow {
    int preset;
    int level;
    int firstThreshold;
    int secondThreshold;
};

constexpr PresetRow kPresetTable[] = {
    {1, 0, kKeep, kKeep}, {2, 1, 10, kKeep}, {3, 1, 8, kKeep}, {4, 1, 6, kKeep}, {5, 1, 4, kKeep},
    {6, 1, 2, kKeep},     {7, 2, 2, 12},     {8, 2, 2, 10},    {9, 2, 2, 8},     {10, 2, 2, 6},
    {11, 2, 2, 5},        {12, 2, 2, 4},     {13, 2, 2, 3},
};

TEST(AccelerationPreset, EveryRowSetsItsMembersAndKeepsTheRest) {
    // Two stored triples, so that a kept member cannot match by accident.
    for (const PointerParameters stored :
         {PointerParameters{6, 10, 1}, PointerParameters{7, 11, 0}}) {
        for (const PresetRow& row : kPresetTable) {
            SCOPED_TRACE(testing::Message()
                         << "preset " << row.preset << " stored " << stored.firstThreshold);
            const PointerParameters applied = accelerationPresetParameters(row.preset, stored);
            EXPECT_EQ(applied.level, row.level);
            EXPECT_EQ(applied.firstThreshold,
                      row.firstThreshold == kKeep ? stored.firstThreshold : row.firstThreshold);
            EXPECT_EQ(applied.secondThreshold,
                      row.secondThreshold == kKeep ? stored.secondThreshold : row.secondThreshold);
        }
    }
    // Worked examples: preset 1 turns acceleration off and keeps the
    // thresholds; preset 9 sets all three values.
    EXPECT_EQ(accelerationPresetParameters(1, {6, 10, 1}), (PointerParameters{6, 10, 0}));
    EXPECT_EQ(accelerationPresetParameters(9, {0, 0, 0}), (PointerParameters{2, 8, 2}));
}

TEST(AccelerationPreset, ValuesOutsideOneToThirteenKeepEverything) {
    const PointerParameters stored{6, 10, 1};
    for (int preset : {0, 14, -1, 255, INT_MIN, INT_MAX}) {
        EXPECT_EQ(accelerationPresetParameters(preset, stored), stored) << preset;
    }
}

// Records what the acceleration asks of the desktop; the desktop's own
// setting can change meanwhile, as the user changes it.
class FakeSettings : public PointerSettings {
public:
    FakeSettings(PointerParameters desktop, std::vector<std::string>* log)
        : desktop_(desktop), log_(log) {}
    PointerParameters capture() override {
        log_->push_back("capture");
        return desktop_;
    }
    void apply(const PointerParameters& p) override {
        log_->push_back("apply " + std::to_string(p.firstThreshold) + " " +
                        std::to_string(p.secondThreshold) + " " + std::to_string(p.level));
    }
    void restore() override { log_->push_back("restore"); }
    void change(PointerParameters desktop) { desktop_ = desktop; }

private:
    PointerParameters desktop_;
    std::vector<std::string>* log_;
};

TEST(PointerAcceleration, CombinesWithTheDesktopsTripleReadAtEveryApply) {
    std::vector<std::string> log;
    auto settings = std::make_unique<FakeSettings>(PointerParameters{6, 10, 1}, &log);
    FakeSettings* desktop = settings.get();
    PointerAcceleration acceleration(std::move(settings));
    EXPECT_EQ(acceleration.stored(), (PointerParameters{6, 10, 1}));
    log.clear();

    acceleration.apply(7);
    acceleration.apply(7);
    acceleration.apply(1);        // thresholds kept from the desktop's triple, not from preset 7
    acceleration.apply(0);        // keeps everything: the desktop's own setting comes back
    acceleration.apply(4);        // (6, 10, 1) is the desktop's triple itself
    desktop->change({4, 12, 1});  // the user changes the desktop's own setting
    acceleration.apply(1);        // combines with the new setting, does not put back the old

    EXPECT_EQ(log, (std::vector<std::string>{"capture", "apply 2 12 2", "capture", "apply 2 12 2",
                                             "capture", "apply 6 10 0", "capture", "restore",
                                             "capture", "restore", "capture", "apply 4 12 0"}));
    EXPECT_EQ(acceleration.stored(), (PointerParameters{4, 12, 1}));
}

TEST(CorePointerSettings, TripleMapsOntoOneFactorAndThreshold) {
    using Control = CorePointerSettings::Control;
    const struct {
        PointerParameters triple;
        Control control;
    } cases[] = {
        {{6, 10, 0}, {1, 1, 6}},   // level 0: no acceleration
        {{10, 3, 1}, {2, 1, 10}},  // level 1: doubled past the first threshold
        {{2, 12, 2}, {4, 1, 12}},  // level 2: quadrupled past the second threshold
        {{-5, -1, 2}, {4, 1, 0}},  // never the protocol's -1 ("server default")
        {{99999, 0, 1}, {2, 1, 32767}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CorePointerSettings::toControl(c.triple), c.control) << c.triple.level;
    }
    EXPECT_EQ(CorePointerSettings::fromControl({2, 1, 4}), (PointerParameters{4, 4, 1}));
    EXPECT_EQ(CorePointerSettings::fromControl({1, 1, 4}), (PointerParameters{4, 4, 0}));
    EXPECT_EQ(CorePointerSettings::fromControl({10, 2, 3}), (PointerParameters{3, 3, 2}));
    EXPECT_EQ(CorePointerSettings::fromControl({3, 0, 3}), (PointerParameters{3, 3, 1}));
}

TEST(LibinputPointerSettings, PresetsRiseFromFlatToFullSpeed) {
    const PointerParameters stock{6, 10, 1};
    const auto flat = LibinputPointerSettings::toSetting(accelerationPresetParameters(1, stock));
    EXPECT_TRUE(flat.flat);
    EXPECT_EQ(flat.speed, 0.0f);

    float previous = -2.0f;
    for (int preset = 2; preset <= 13; ++preset) {
        const PointerParameters triple = accelerationPresetParameters(preset, stock);
        const auto setting = LibinputPointerSettings::toSetting(triple);
        SCOPED_TRACE(preset);
        EXPECT_FALSE(setting.flat);
        EXPECT_GT(setting.speed, previous);
        EXPECT_GE(setting.speed, -1.0f);
        EXPECT_LE(setting.speed, 1.0f);
        // Reading back what a preset set gives the preset's triple again.
        const PointerParameters back = LibinputPointerSettings::fromSetting(setting);
        EXPECT_EQ(back.level, triple.level);
        EXPECT_EQ(triple.level == 1 ? back.firstThreshold : back.secondThreshold,
                  triple.level == 1 ? triple.firstThreshold : triple.secondThreshold);
        previous = setting.speed;
    }
    EXPECT_EQ(LibinputPointerSettings::toSetting(stock).speed, 0.0f);  // stock = libinput default
    EXPECT_EQ(LibinputPointerSettings::toSetting({2, -50, 2}).speed, 1.0f);
    EXPECT_EQ(LibinputPointerSettings::toSetting({90, 10, 1}).speed, -1.0f);
}

}  // namespace

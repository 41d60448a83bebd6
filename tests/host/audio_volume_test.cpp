// The player's volume: it scales what the speaker is given, sample by sample, and
// leaves a --wav capture as it is.
#include <gtest/gtest.h>

#include "hardware/beeper.h"
#include "hardware/clock.h"
#include "host/output/audio_out.h"
#include "test_machine.h"

namespace {

// Half a second of a 2 kHz tone as the speaker hears it, at this volume (-1: none given).
std::vector<int16_t> speaker_tone(int volume) {
    HostOptions o;
    o.volume = volume;
    EXPECT_TRUE(start_headless_machine(o));
    beeper_set_divisor(1229);
    beeper_set_gate(true);
    clock_advance(500000000);
    std::vector<int16_t> out(audio_rate / 2);
    audio_render(out.data(), out.size(), 0);
    return out;
}

TEST(AudioVolume, TheSpeakersSamplesAreScaledByTheVolume) {
    std::vector<int16_t> full = speaker_tone(-1);
    int16_t peak = 0;
    for (int16_t s : full) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
    ASSERT_GT(peak, 5000) << "a silent tone proves nothing";
    EXPECT_EQ(speaker_tone(100), full);
    for (int volume : {50, 25, 0}) {
        SCOPED_TRACE(volume);
        std::vector<int16_t> scaled = speaker_tone(volume);
        ASSERT_EQ(scaled.size(), full.size());
        size_t wrong = 0;
        for (size_t i = 0; i < full.size(); i++)
            if (scaled[i] != full[i] * volume / 100) wrong++;
        EXPECT_EQ(wrong, 0u);
    }
}

// The same opening, written to WAV files at two volumes: the same bytes.
TEST(AudioVolume, AWavCaptureIsTheSameAtAnyVolume) {
    std::string dir = testing::TempDir();
    std::string files[2];
    const char* volumes[2] = {"", " --volume=50"};
    for (int i = 0; i < 2; i++) {
        files[i] = dir + "volume" + std::to_string(i) + ".wav";
        ProgramResult r =
            run_shell(game_dir() + "/zelb --headless --max-frames=400 --wav=" + files[i] +
                      volumes[i] + " --start-time=2026-01-01T12:00:00");
        ASSERT_EQ(r.status, 0) << r.out;
    }
    std::string full = read_whole_file(files[0]);
    ASSERT_GT(full.size(), 44u);
    bool sound = false;
    for (size_t i = 44; i + 1 < full.size() && !sound; i += 2)
        sound = std::abs(static_cast<int16_t>(static_cast<uint8_t>(full[i]) |
                                              static_cast<uint8_t>(full[i + 1]) << 8)) > 1000;
    EXPECT_TRUE(sound) << "the capture is silent: it proves nothing";
    EXPECT_TRUE(full == read_whole_file(files[1]));
}

} // namespace

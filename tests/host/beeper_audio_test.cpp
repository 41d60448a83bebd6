// The beeper as heard: its pitch, no alias of its square wave within 50 dB, silence
// above hearing, and no click where the gate or the pitch changes.
#include <algorithm>
#include <cstdlib>

#include "hardware/beeper.h"
#include "hardware/clock.h"
#include "host/output/audio_out.h"
#include "sound/fft.h"
#include "sound/sound_fixture.h"

namespace {
constexpr size_t fft_size = 16384;

// Renders machine time from 0 to the clock's present.
std::vector<int16_t> render_all() {
    std::vector<int16_t> out(clock_now_ns() * audio_rate / 1000000000u);
    audio_render(out.data(), out.size(), 0);
    return out;
}

// The strongest component that is no harmonic of f0, relative to the fundamental.
double worst_alias_db(const std::vector<int16_t>& audio, size_t from, double f0) {
    std::vector<double> db = power_spectrum_db(audio.data() + from, fft_size);
    double bin_hz = static_cast<double>(audio_rate) / fft_size;
    auto near_harmonic = [&](size_t bin) {
        double f = static_cast<double>(bin) * bin_hz;
        for (double h = f0; h < audio_rate / 2.0; h += 2 * f0)
            if (std::abs(f - h) <= 5 * bin_hz) return true;
        return f <= 5 * bin_hz;
    };
    double fundamental = *std::max_element(db.begin() + static_cast<long>(f0 / bin_hz) - 5,
                                           db.begin() + static_cast<long>(f0 / bin_hz) + 6);
    double worst = -1000;
    for (size_t b = 0; b < db.size(); b++)
        if (!near_harmonic(b)) worst = std::max(worst, db[b]);
    return worst - fundamental;
}

size_t sample_at(double seconds) {
    return static_cast<size_t>(seconds * audio_rate);
}
} // namespace

TEST_F(SoundTest, high_tones_have_no_alias_within_50_db) {
    // Divisors from 500 Hz up to about 5 kHz, between and on the notes.
    const uint32_t divisors[] = {4915, 2458, 1229, 819, 700, 587, 536, 491};
    for (uint32_t d : divisors) {
        SCOPED_TRACE(testing::Message() << "divisor " << d);
        start_headless_machine();
        beeper_set_divisor(d);
        beeper_set_gate(true);
        clock_advance(500000000);
        std::vector<int16_t> audio = render_all();
        EXPECT_LT(worst_alias_db(audio, sample_at(0.1), static_cast<double>(pit_clock_hz) / d),
                  -50);
    }
}

TEST_F(SoundTest, a_3_khz_effect_has_no_alias_within_50_db) {
    std::string values;
    for (int i = 0; i < 120; i++) values += "3000 ";
    ASSERT_EQ(load_effects(values + "0\n"), 0);
    ASSERT_EQ(effect_start(1), 0);
    ASSERT_EQ(effect_wait_end(), 0);
    std::vector<int16_t> audio = render_all();
    ASSERT_GT(audio.size(), sample_at(0.05) + fft_size);
    EXPECT_LT(worst_alias_db(audio, sample_at(0.05), pit_clock_hz / (2458000.0 / 3000)), -50);
}

TEST_F(SoundTest, the_pitch_is_clock_over_divisor) {
    select_song("O4A1\n");
    ASSERT_EQ(music_start(), 0);
    ASSERT_EQ(music_wait_end(), 0);
    std::vector<int16_t> audio = render_all();
    std::vector<double> db = power_spectrum_db(audio.data() + sample_at(0.2), fft_size);
    size_t peak = static_cast<size_t>(std::max_element(db.begin() + 1, db.end()) - db.begin());
    double bin_hz = static_cast<double>(audio_rate) / fft_size;
    EXPECT_NEAR(static_cast<double>(peak) * bin_hz, 2457600.0 / 5586, bin_hz);
}

TEST_F(SoundTest, tones_above_hearing_are_silence) {
    const uint32_t divisors[] = {100, 25, 122};
    for (uint32_t d : divisors) {
        SCOPED_TRACE(d);
        start_headless_machine();
        beeper_set_divisor(d);
        beeper_set_gate(true);
        clock_advance(100000000);
        std::vector<int16_t> audio = render_all();
        EXPECT_EQ(*std::max_element(audio.begin(), audio.end()), 0);
        EXPECT_EQ(*std::min_element(audio.begin(), audio.end()), 0);
    }
}

TEST_F(SoundTest, gate_and_pitch_changes_do_not_click) {
    // Between the edges of a 100 Hz or 50 Hz tone the wave is flat for 5 or 10 ms, so
    // a step there would be a click. Gate on, pitch change, gate off, each in the
    // middle of a half-wave (the phase runs on: 100 Hz edges at 57.5 + 5k ms, then
    // 50 Hz edges at 155 + 10k ms).
    struct Change {
        uint64_t at_ns;
        uint32_t divisor;
        bool gate;
    };
    const Change changes[] = {
        {52500000, 24576, true}, {150000000, 49152, true}, {250000000, 49152, false}};
    for (const auto& c : changes) {
        clock_advance(c.at_ns - clock_now_ns());
        beeper_set_divisor(c.divisor);
        beeper_set_gate(c.gate);
    }
    clock_advance(50000000);
    std::vector<int16_t> audio = render_all();
    int loudest = 0;
    for (int16_t s : audio) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    EXPECT_GT(loudest, 4000); // a moderate level, well below full scale
    EXPECT_LT(loudest, 12000);
    for (const auto& c : changes) {
        size_t at = static_cast<size_t>(c.at_ns * audio_rate / 1000000000u);
        int jump = 0;
        for (size_t i = at - 48; i < at + 144; i++)
            jump = std::max(jump, std::abs(audio[i + 1] - audio[i]));
        EXPECT_LT(jump, loudest / 20) << "change at " << c.at_ns;
    }
}

TEST_F(SoundTest, headless_wav_capture_holds_the_same_audio) {
    auto play = [](bool capture) {
        for (int i = 0; i < 10; i++) {
            beeper_set_divisor(5586 - 300 * i);
            beeper_set_gate(i % 3 != 2);
            clock_advance(10000000);
            if (capture) wav_capture_pump(clock_now_ns());
        }
    };
    std::string path = testing::TempDir() + "/capture.wav";
    std::string wav_error;
    ASSERT_TRUE(wav_capture_open(path, wav_error));
    play(true);
    ASSERT_TRUE(wav_capture_close(wav_error));
    start_headless_machine();
    play(false);
    std::vector<int16_t> direct = render_all();
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<int16_t> wav(direct.size() + 4096);
    std::fseek(f, 44, SEEK_SET);
    size_t n = std::fread(wav.data(), 2, wav.size(), f);
    std::fclose(f);
    ASSERT_GE(n, direct.size());
    int loudest = 0;
    for (size_t i = 0; i < direct.size(); i++) {
        ASSERT_EQ(wav[i], direct[i]) << i;
        loudest = std::max(loudest, std::abs(static_cast<int>(direct[i])));
    }
    EXPECT_GT(loudest, 4000);
}

// Without an audio device and without --wav nobody takes the beeper's changes: the
// log keeps only the newest, and the older ones count as heard.
TEST_F(SoundTest, the_change_log_nobody_reads_keeps_only_the_newest) {
    const int changes = 100000; // about two hours of music
    beeper_set_gate(true);
    for (int i = 0; i < changes; i++) {
        clock_advance(1000);
        beeper_set_divisor(i % 2 ? 2000 : 3000 + i % 500);
    }
    std::vector<BeeperEvent> taken(beeper_log_capacity + 1);
    // The state before the oldest kept change is the one the dropped ones left.
    BeeperState before = beeper_taken_state();
    EXPECT_EQ(before.gate, 1);
    size_t n = beeper_take_events(taken.data(), taken.size(), UINT64_MAX);
    ASSERT_EQ(n, beeper_log_capacity);
    int oldest_kept = changes - static_cast<int>(n);
    EXPECT_EQ(before.divisor,
              static_cast<uint32_t>((oldest_kept - 1) % 2 ? 2000 : 3000 + (oldest_kept - 1) % 500));
    for (size_t k = 1; k < n; k++) ASSERT_LT(taken[k - 1].time_ns, taken[k].time_ns) << k;
    EXPECT_EQ(taken[n - 1].divisor, beeper.divisor); // the newest is there
    EXPECT_EQ(taken[n - 1].time_ns, clock_now_ns());
    // A reader that keeps up hears every change, however long the music plays.
    size_t heard = 0;
    for (int i = 0; i < changes; i++) {
        beeper_set_divisor(i % 2 ? 2000 : 3000 + i % 500);
        if (i % 1000 == 999) heard += beeper_take_events(taken.data(), taken.size(), UINT64_MAX);
    }
    EXPECT_EQ(heard, static_cast<size_t>(changes));
}

// The speaker stalls (its device stops asking) while the WAV capture goes on: when
// it asks again it skips the changes it missed and plays the state they left.
TEST_F(SoundTest, a_stalled_speaker_skips_to_the_state_it_missed) {
    std::string path = testing::TempDir() + "/stall.wav";
    std::string wav_error;
    ASSERT_TRUE(wav_capture_open(path, wav_error));
    std::vector<int16_t> out(audio_rate / 10);
    audio_render(out.data(), 64, 0); // the speaker listens from here on
    for (int i = 0; i < 3 * static_cast<int>(beeper_log_capacity); i++) {
        beeper_set_divisor(pit_clock_hz / 3000 + i % 7);
        beeper_set_gate(i % 2 == 0);
        clock_advance(200000);
        if (i % 100 == 0) wav_capture_pump(clock_now_ns());
    }
    beeper_set_divisor(pit_clock_hz / 1000); // then a held 1 kHz tone
    beeper_set_gate(true);
    clock_advance(200000000);
    wav_capture_pump(clock_now_ns());
    uint64_t t0 = clock_now_ns() - 150000000;
    audio_render(out.data(), out.size(), t0);
    int crossings = 0;
    for (size_t i = 2400; i + 1 < out.size(); i++) crossings += (out[i] < 0) != (out[i + 1] < 0);
    EXPECT_NEAR(crossings, 2 * 1000 * (out.size() - 2400) / audio_rate, 4);
    EXPECT_TRUE(wav_capture_close(wav_error));
}

// A capture that reaches the most a WAV header can count stops there: the file is
// whole and readable, and the player is told once.
TEST_F(SoundTest, a_full_wav_capture_stops_with_a_valid_header) {
    EXPECT_LE(36 + 2 * wav_max_frames, UINT32_MAX); // the largest that fits, no smaller
    EXPECT_GT(36 + 2 * (wav_max_frames + 1), uint64_t{UINT32_MAX});
    std::string path = testing::TempDir() + "/full.wav";
    std::string wav_error;
    const uint64_t limit = 4800; // a tenth of a second stands in for 12 hours
    ASSERT_TRUE(wav_capture_open(path, wav_error, limit));
    testing::internal::CaptureStderr();
    beeper_set_divisor(2458); // 1 kHz
    beeper_set_gate(true);
    for (int i = 0; i < 50; i++) {
        clock_advance(20000000);
        wav_capture_pump(clock_now_ns());
    }
    std::string reason;
    EXPECT_TRUE(wav_capture_close(reason)) << reason;
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path + ": the WAV file is full (4800 samples"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "told more than once:\n" << said;
    std::string wav = read_whole_file(path);
    ASSERT_EQ(wav.size(), 44 + 2 * limit);
    auto le32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; i--) v = v << 8 | static_cast<uint8_t>(wav[at + i]);
        return v;
    };
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(4), 36 + 2 * limit);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(le32(40), 2 * limit);
    int loudest = 0;
    for (size_t i = 44; i + 1 < wav.size(); i += 2)
        loudest = std::max(loudest, std::abs(static_cast<int>(static_cast<int16_t>(
                                        static_cast<uint8_t>(wav[i]) | wav[i + 1] << 8))));
    EXPECT_GT(loudest, 4000); // the tone is in it
}

TEST_F(SoundTest, a_note_falling_silent_fades_out_at_its_own_pitch) {
    // beeper_silence puts the 2 kHz resting pitch in place in the same instant as it
    // closes the gate: the fade must not sound that pitch.
    auto play = [](bool resting_pitch) {
        start_headless_machine();
        beeper_set_divisor(9398); // C4, 261.5 Hz
        beeper_set_gate(true);
        clock_advance(100000000);
        if (resting_pitch) beeper_set_divisor(1229);
        beeper_set_gate(false);
        clock_advance(20000000);
        return render_all();
    };
    std::vector<int16_t> plain = play(false);
    std::vector<int16_t> silenced = play(true);
    ASSERT_EQ(plain.size(), silenced.size());
    size_t differ = 0;
    for (size_t i = 0; i < plain.size(); i++)
        if (plain[i] != silenced[i]) differ++;
    EXPECT_EQ(differ, 0u);
}

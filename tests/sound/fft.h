// A plain FFT and a windowed power spectrum, for checking the rendered beeper's
// pitch and what else lies in its spectrum.
#pragma once
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

// Power in dB of each bin (0 .. n/2) of the Blackman-Harris windowed frames,
// n a power of two.
inline std::vector<double> power_spectrum_db(const int16_t* samples, size_t n) {
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; i++) {
        double x = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
        double w =
            0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        a[i] = samples[i] * w;
    }
    for (size_t i = 1, j = 0; i < n; i++) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> wl = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < len / 2; k++) {
                auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
    std::vector<double> db(n / 2 + 1);
    for (size_t i = 0; i <= n / 2; i++) db[i] = 10 * std::log10(std::norm(a[i]) + 1e-30);
    return db;
}

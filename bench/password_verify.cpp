// How long the password gate takes to check an entry against the stored hash.
//   password-verify [RUNS]   prints each verification's time and their median
#include "password/Password.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const wxString stored = HashPassword("Owl Secret 7");

    std::vector<double> milliseconds;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = PasswordMatches(stored, "Owl Secret 7");
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (!ok)
            return 1;
        milliseconds.push_back(took.count());
        std::printf("verify %d: %.1f ms\n", i + 1, took.count());
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("median of %d: %.1f ms\n", runs, milliseconds[milliseconds.size() / 2]);
    return 0;
}

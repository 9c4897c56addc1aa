// How long the look at each file takes: the median of nine looks, in milliseconds.
#include "SourceLook.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// Each argument is looked at nine times, timing only the call; a file that cannot be opened prints
// its problem and ends the run with status 1.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::vector<double> took;
        for (int run = 0; run < 9; ++run) {
            auto start = std::chrono::steady_clock::now();
            auto look = ziduravev::lookAtSource(argv[i]);
            took.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            if (!look.opened) {
                std::fprintf(stderr, "%s: %s\n", argv[i], look.problem.c_str());
                return 1;
            }
        }
        std::sort(took.begin(), took.end());
        // With nine sorted times the middle index is 9 / 2 = 4, the fifth, which is the median.
        std::printf("%.2f\n", took[took.size() / 2]);
    }
    return 0;
}

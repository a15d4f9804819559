#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Every target defines the entry point libFuzzer calls; CorpusReplay.cpp calls the same one for
// each saved input, so the regular build checks the corpus without the fuzzing engine.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// A broken property ends the run like a crash, so that libFuzzer keeps the input.
#define PINDRA_FUZZ_REQUIRE(condition)                                                                       \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

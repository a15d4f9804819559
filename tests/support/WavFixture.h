#pragma once

#include <QByteArray>
#include <QString>

// Sound files the audio and alarm tests play, written on the fly: 16-bit mono PCM at 44100 Hz.
namespace WavFixture {

constexpr int sampleRate = 44100;

// A 440 Hz tone of toneSeconds, then silenceSeconds of silence.
bool writeToneWav(const QString &path, double toneSeconds, double silenceSeconds = 0.0);
bool writeBytes(const QString &path, const QByteArray &bytes);

// Counts the stretches of sound in raw 16-bit output (what SDL's disk driver writes) that are
// separated by at least minGap silent samples. A tone never has more than a few zero samples in
// a row; the mixer fills the time between two playbacks with whole buffers of silence.
int countSoundBursts(const QByteArray &output, int minGap);

} // namespace WavFixture

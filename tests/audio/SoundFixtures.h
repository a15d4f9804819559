#pragma once

#include <QByteArray>
#include <QString>

// Sound files the audio tests play, written on the fly: 16-bit mono PCM at 44100 Hz.
namespace SoundFixtures {

constexpr int sampleRate = 44100;

// A 440 Hz tone of toneSeconds, then silenceSeconds of silence.
bool writeToneWav(const QString &path, double toneSeconds, double silenceSeconds = 0.0);
bool writeBytes(const QString &path, const QByteArray &bytes);

} // namespace SoundFixtures

/*
 * Wraps raw 16-bit mono samples in a 44-byte RIFF header and writes them out. It also counts sound
 * bursts in raw output.
 */
#include "tests/support/WavFixture.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <numbers>

namespace {

void appendLe32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLe16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

QByteArray wavFile(const QByteArray &samples)
{
    QByteArray out;
    out.append("RIFF");
    // The RIFF size counts the bytes after this field: 36 header bytes plus the samples. One
    // second of tone gives 36 + 88200.
    appendLe32(out, quint32(36 + samples.size()));
    out.append("WAVEfmt ");
    appendLe32(out, 16);
    appendLe16(out, 1); // PCM
    appendLe16(out, 1); // mono
    appendLe32(out, WavFixture::sampleRate);
    // Byte rate for one channel of two-byte samples: 88200 per second.
    appendLe32(out, WavFixture::sampleRate * 2);
    appendLe16(out, 2);
    appendLe16(out, 16);
    out.append("data");
    appendLe32(out, quint32(samples.size()));
    out.append(samples);
    return out;
}

} // namespace

namespace WavFixture {

bool writeToneWav(const QString &path, double toneSeconds, double silenceSeconds)
{
    const int toneFrames = int(toneSeconds * sampleRate);
    const int silenceFrames = int(silenceSeconds * sampleRate);
    QByteArray samples;
    for (int i = 0; i < toneFrames; ++i)
        appendLe16(samples, quint16(qint16(12000 * std::sin(2 * std::numbers::pi * 440 * i / sampleRate))));
    samples.append(QByteArray(silenceFrames * 2, '\0'));
    return writeBytes(path, wavFile(samples));
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int countSoundBursts(const QByteArray &output, int minGap)
{
    int bursts = 0;
    // Starting at minGap counts a first sound with no silence before it. With minGap 3, samples
    // 5,0,0,0,7 give 2 bursts.
    int silentRun = minGap;
    // A trailing odd byte is skipped.
    for (qsizetype i = 0; i + 1 < output.size(); i += 2) {
        if (qFromLittleEndian<qint16>(output.constData() + i) == 0) {
            ++silentRun;
            continue;
        }
        if (silentRun >= minGap)
            ++bursts;
        silentRun = 0;
    }
    return bursts;
}

} // namespace WavFixture

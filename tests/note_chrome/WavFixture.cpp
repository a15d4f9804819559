/*
 * Builds an 8-bit mono PCM WAV in memory, a square tone at 8000 samples per second, and writes it
 * to a file; the header fields go in little-endian and the samples go last.
 */
#include "WavFixture.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

namespace {

constexpr quint32 sampleRate = 8000;

void appendLE32(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void appendLE16(QByteArray &bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

} // namespace

bool WriteToneWav(const QString &path, double seconds)
{
    const auto sampleCount = quint32(seconds * sampleRate);
    QByteArray samples(qsizetype(sampleCount), '\0');
    for (quint32 i = 0; i < sampleCount; ++i)
        samples[i] = char((i / 10) % 2 ? 0xC0 : 0x40); // 400 Hz, half volume around the 0x80 centre

    QByteArray wav("RIFF");
    // The RIFF size counts everything after this field: 4 for WAVE, 24 for the fmt chunk, 8 for
    // the data header, plus the samples. For example, 0.25 s gives 2000 samples and a size of
    // 2036.
    appendLE32(wav, 36 + sampleCount);
    wav.append("WAVEfmt ");
    appendLE32(wav, 16);
    appendLE16(wav, 1); // PCM
    appendLE16(wav, 1); // mono
    appendLE32(wav, sampleRate);
    appendLE32(wav, sampleRate); // bytes per second
    appendLE16(wav, 1);          // block align
    appendLE16(wav, 8);          // bits per sample
    wav.append("data");
    appendLE32(wav, sampleCount);
    wav.append(samples);

    QFile file(path);
    // Returns false when the file cannot be opened or not every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

/*
 * Builds an SDL_RWops over a file descriptor of our own. open checks that the path names a regular
 * file, allocates the context from the loaded library, and hangs a Source on it whose callbacks
 * the mixer then calls. Reads use pread at the tracked position, one slice at a time, asking
 * givenUp before each slice. Closing deletes the Source and frees the context. MusicTypeOfFileName
 * maps a name's extension to a mixer music type.
 */
#include "common/audio/SoundFileSource.h"

#include "common/system/FileDescriptor.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pindra {

namespace {

// Small enough that giving up takes effect within a few milliseconds of reading.
constexpr size_t sliceBytes = 1 << 20;

struct Source
{
    FileDescriptor file;
    // Taken once from fstat at open, so later growth of the file is not seen.
    Sint64 size = 0;
    // Seek may move this past size, and reads from there return nothing.
    Sint64 position = 0;
    std::function<bool()> givenUp;
};

Source *sourceOf(SDL_RWops *context)
{
    return static_cast<Source *>(context->hidden.unknown.data1);
}

Sint64 SDLCALL sourceSize(SDL_RWops *context)
{
    return sourceOf(context)->size;
}

Sint64 SDLCALL sourceSeek(SDL_RWops *context, Sint64 offset, int whence)
{
    Source *source = sourceOf(context);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR)
        base = source->position;
    else if (whence == RW_SEEK_END)
        base = source->size;
    else if (whence != RW_SEEK_SET)
        return -1;
    // Refuses a result below 0 or above INT64_MAX. For example, base 10 with offset -11 returns -1
    // and leaves position unchanged.
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset))
        return -1;
    source->position = base + offset;
    return source->position;
}

size_t SDLCALL sourceRead(SDL_RWops *context, void *buffer, size_t size, size_t count)
{
    Source *source = sourceOf(context);
    // The division test catches a size times count that would overflow size_t.
    if (size == 0 || count == 0 || count > SIZE_MAX / size)
        return 0;
    const size_t wanted = size * count;
    size_t done = 0;
    while (done < wanted) {
        if (source->givenUp())
            return 0;
        const size_t slice = std::min(wanted - done, sliceBytes);
        const ssize_t got = ::pread(source->file.get(), static_cast<char *>(buffer) + done, slice,
                                    off_t(source->position + Sint64(done)));
        // A read interrupted by a signal is retried at the same offset.
        if (got < 0 && errno == EINTR)
            continue;
        // End of file or an error ends the loop and keeps what was read so far.
        if (got <= 0)
            break;
        done += size_t(got);
    }
    // Only whole objects count. With size 4 and 10 bytes read, 2 are returned and position
    // advances by 8, so the last 2 bytes are read again next time.
    const size_t whole = done / size;
    source->position += Sint64(whole * size);
    return whole;
}

size_t SDLCALL sourceWrite(SDL_RWops *, const void *, size_t, size_t)
{
    return 0;
}

int SDLCALL sourceClose(SDL_RWops *context)
{
    // The Source is deleted first, while the context still points to it, and then the context goes
    // back to the library that allocated it.
    delete sourceOf(context);
    SdlMixerLibrary::loaded().sdlFreeRW(context);
    return 0;
}

} // namespace

SDL_RWops *SoundFileSource::open(const QString &path, std::function<bool()> givenUp)
{
    if (path.isEmpty())
        return nullptr;
    // Without blocking: opening a FIFO for reading would otherwise wait for a writer.
    FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status
    {
    };
    if (!file.isValid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    // Uses loaded(), so the library must already have been loaded.
    SDL_RWops *context = SdlMixerLibrary::loaded().sdlAllocRW();
    if (!context)
        return nullptr;
    // From here on the Source belongs to the context and is deleted only in sourceClose.
    auto *source = new Source{std::move(file), Sint64(status.st_size), 0, std::move(givenUp)};
    context->size = sourceSize;
    context->seek = sourceSeek;
    context->read = sourceRead;
    context->write = sourceWrite;
    context->close = sourceClose;
    context->type = SDL_RWOPS_UNKNOWN;
    context->hidden.unknown.data1 = source;
    context->hidden.unknown.data2 = nullptr;
    return context;
}

Mix_MusicType MusicTypeOfFileName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return MUS_NONE;
    // Only the last dot counts, so "a.tar.mid" gives MID, and a name ending in a dot gives an
    // empty extension and MUS_NONE.
    const QString extension = name.mid(dot + 1).toUpper();
    static const QStringList modules{"669", "AMF", "AMS", "DBM", "DSM", "FAR", "GDM", "IT",
                                     "MED", "MDL", "MOD", "MOL", "MTM", "NST", "OKT", "PTM",
                                     "S3M", "STM", "ULT", "UMX", "WOW", "XM"};
    if (extension == QLatin1String("WAV"))
        return MUS_WAV;
    if (extension == QLatin1String("MID") || extension == QLatin1String("MIDI") ||
        extension == QLatin1String("KAR"))
        return MUS_MID;
    if (extension == QLatin1String("OGG"))
        return MUS_OGG;
    if (extension == QLatin1String("OPUS"))
        return MUS_OPUS;
    if (extension == QLatin1String("FLAC"))
        return MUS_FLAC;
    if (extension == QLatin1String("MPG") || extension == QLatin1String("MPEG") ||
        extension == QLatin1String("MP3") || extension == QLatin1String("MAD"))
        return MUS_MP3;
    if (modules.contains(extension))
        return MUS_MOD;
    return MUS_NONE;
}

} // namespace pindra

#pragma once

#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

// A fresh temporary folder in memory where the system offers one (/dev/shm), else in the usual place.
// In memory a save costs no disk sync: saves follow each other fast enough for a reader beside them
// to meet one in the middle, which a test of reads beside saves needs.
inline std::unique_ptr<QTemporaryDir> MemoryTemporaryDir()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    if (memory.isDir() && memory.isWritable()) {
        auto dir = std::make_unique<QTemporaryDir>(memory.filePath() + QStringLiteral("/pindra-test-XXXXXX"));
        if (dir->isValid())
            return dir;
    }
    return std::make_unique<QTemporaryDir>();
}

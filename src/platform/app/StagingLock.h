#pragma once

#include <QString>
#include <functional>
#include <memory>

class QLockFile;

// A run that writes its files in a private folder first (the PNG pages, a demo folder) holds a
// lock file in that folder for as long as it runs, so that a later run can tell the folder of a
// run that was killed from one still being written.
class StagingLock
{
public:
    // The lock of the private folder at staging, not yet taken. Only a run that is gone leaves
    // it to others, however long a live run takes.
    static std::unique_ptr<QLockFile> of(const QString& staging);
    // Every private folder in folder whose name matches pattern and whose run is gone: handed
    // to recover (when given) while its lock is held, then removed.
    static void sweep(const QString& folder, const QString& pattern, const std::function<void(const QString&)>& recover = {});
};

/*
 * Tracks the files one run writes, each paired with a hidden TemporaryFile beside its target and
 * registered with InterruptCleanup. Callers add targets, run the two checks, call begin() to name
 * the temporaries, stream into them where needed and finally call commit(). commit runs the
 * remaining writers and renames each temporary over its target. FileIdentity compares paths by the
 * file they name, so different spellings of one file are caught.
 */
#include "OutputFiles.h"

#include "InterruptCleanup.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace
{
    /** What names a file whatever the path: its device and inode when it exists, else
        its folder's resolved path and its name (where it would be created). */
    struct FileIdentity
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        std::string path;

        // stat follows symbolic links, so a link and its file share device and inode, as hard
        // links do.
        static FileIdentity of (const juce::File& file)
        {
            FileIdentity id;
            struct stat info
            {};

            if (stat (file.getFullPathName().toRawUTF8(), &info) == 0)
            {
                id.exists = true;
                id.device = info.st_dev;
                id.inode = info.st_ino;
                return id;
            }

            // A missing file is named by its resolved folder plus its name; if realpath fails, the
            // folder path is used as written.
            char resolved[PATH_MAX];
            const auto folder = file.getParentDirectory().getFullPathName();

            id.path = (realpath (folder.toRawUTF8(), resolved) != nullptr ? std::string (resolved) : folder.toStdString())
                + "/" + file.getFileName().toStdString();
            return id;
        }

        bool operator== (const FileIdentity& other) const
        {
            // An existing file never equals a missing one, even when their paths match.
            return exists == other.exists && (exists ? device == other.device && inode == other.inode : path == other.path);
        }
    };
}

// Each slot is released from InterruptCleanup before the vector destroys its TemporaryFile.
OutputFiles::~OutputFiles()
{
    // Whatever was not renamed into place goes; TemporaryFile deletes its file.
    for (auto& p : pending)
        forget (p);
}

void OutputFiles::add (const juce::File& target, Writer writer)
{
    pending.push_back ({ target, std::move (writer), {}, -1 });
}

size_t OutputFiles::addStreamed (const juce::File& target)
{
    pending.push_back ({ target, {}, {}, -1 });
    return pending.size() - 1;
}

void OutputFiles::forget (Pending& p)
{
    InterruptCleanup::remove (p.cleanupSlot);
    // Resetting to -1 makes a later forget, such as the destructor's after commit, do nothing in
    // InterruptCleanup.
    p.cleanupSlot = -1;
}

void OutputFiles::begin()
{
    for (auto& p : pending)
    {
        p.temporary = std::make_unique<juce::TemporaryFile> (p.target, juce::TemporaryFile::useHiddenFile);
        p.cleanupSlot = InterruptCleanup::add (p.temporary->getFile());
    }
}

juce::File OutputFiles::getTemporaryFile (size_t index) const
{
    jassert (pending[index].temporary != nullptr);
    return pending[index].temporary->getFile();
}

juce::Result OutputFiles::checkDistinct (const std::vector<juce::File>& inputs) const
{
    std::vector<FileIdentity> inputIds;

    for (const auto& input : inputs)
        inputIds.push_back (FileIdentity::of (input));

    for (size_t i = 0; i < pending.size(); ++i)
    {
        const auto id = FileIdentity::of (pending[i].target);
        const auto name = "'" + pending[i].target.getFullPathName() + "'";

        // An output is compared only with inputs that exist.
        for (size_t j = 0; j < inputs.size(); ++j)
            if (inputIds[j].exists && id == inputIds[j])
                return juce::Result::fail ("the output " + name + " is the input '" + inputs[j].getFullPathName()
                                           + "'; refusing to overwrite it");

        // Each target is compared with every earlier one, so a duplicate reports the later of the
        // two names.
        for (size_t j = 0; j < i; ++j)
            if (id == FileIdentity::of (pending[j].target))
                return juce::Result::fail ("two outputs would go to the same file " + name);
    }

    return juce::Result::ok();
}

juce::Result OutputFiles::checkTargets() const
{
    for (size_t i = 0; i < pending.size(); ++i)
    {
        const auto& target = pending[i].target;
        const auto name = "'" + target.getFullPathName() + "'";
        const auto folder = target.getParentDirectory();

        if (target.isDirectory())
            return juce::Result::fail ("cannot write " + name + ": it is a directory");

        if (! folder.isDirectory())
            return juce::Result::fail ("cannot write " + name + ": the folder does not exist");

        // An existing target must itself be writable; a new one needs only a writable folder.
        if (! folder.hasWriteAccess() || (target.exists() && ! target.hasWriteAccess()))
            return juce::Result::fail ("cannot write " + name + ": permission denied");
    }

    return juce::Result::ok();
}

juce::Result OutputFiles::commit()
{
    // commit() calls begin() itself if it was never called, so every writer has a temporary to
    // write into.
    if (! pending.empty() && pending.front().temporary == nullptr)
        begin();

    // A failure here leaves the targets untouched; the temporaries delete themselves.
    for (auto& p : pending)
    {
        // Streamed entries have no writer; the caller has already filled their temporaries.
        if (p.writer == nullptr)
            continue;

        if (const auto written = p.writer (p.temporary->getFile()); written.failed())
            return written;
    }

    for (auto& p : pending)
    {
        // Only an existing regular file lends its permission bits, masked to 07777; otherwise the
        // temporary keeps the mode it was created with.
        struct stat info
        {};

        // A replaced file keeps who may read and run it.
        if (stat (p.target.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode))
            chmod (p.temporary->getFile().getFullPathName().toRawUTF8(), info.st_mode & 07777);

        const bool replaced = p.temporary->overwriteTargetFileWithTemporary();
        // The slot is released whether or not the rename succeeded.
        forget (p);

        if (! replaced)
            return juce::Result::fail ("cannot replace '" + p.target.getFullPathName() + "'");
    }

    return juce::Result::ok();
}

#include "OutputFiles.h"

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

        static FileIdentity of (const juce::File& file)
        {
            FileIdentity id;
            struct stat info {};

            if (stat (file.getFullPathName().toRawUTF8(), &info) == 0)
            {
                id.exists = true;
                id.device = info.st_dev;
                id.inode = info.st_ino;
                return id;
            }

            char resolved[PATH_MAX];
            const auto folder = file.getParentDirectory().getFullPathName();

            id.path = (realpath (folder.toRawUTF8(), resolved) != nullptr ? std::string (resolved) : folder.toStdString())
                    + "/" + file.getFileName().toStdString();
            return id;
        }

        bool operator== (const FileIdentity& other) const
        {
            return exists == other.exists && (exists ? device == other.device && inode == other.inode : path == other.path);
        }
    };
}

void OutputFiles::add (const juce::File& target, Writer writer)
{
    pending.push_back ({ target, std::move (writer) });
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

        for (size_t j = 0; j < inputs.size(); ++j)
            if (inputIds[j].exists && id == inputIds[j])
                return juce::Result::fail ("the output " + name + " is the input '" + inputs[j].getFullPathName()
                                           + "'; refusing to overwrite it");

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

        if (! folder.hasWriteAccess() || (target.exists() && ! target.hasWriteAccess()))
            return juce::Result::fail ("cannot write " + name + ": permission denied");
    }

    return juce::Result::ok();
}

juce::Result OutputFiles::commit()
{
    std::vector<std::unique_ptr<juce::TemporaryFile>> temporaries;

    // A failure here leaves the targets untouched; the temporaries delete themselves.
    for (const auto& p : pending)
    {
        temporaries.push_back (std::make_unique<juce::TemporaryFile> (p.target, juce::TemporaryFile::useHiddenFile));

        const auto written = p.writer (temporaries.back()->getFile());

        if (written.failed())
            return written;
    }

    for (size_t i = 0; i < pending.size(); ++i)
        if (! temporaries[i]->overwriteTargetFileWithTemporary())
            return juce::Result::fail ("cannot replace '" + pending[i].target.getFullPathName() + "'");

    return juce::Result::ok();
}

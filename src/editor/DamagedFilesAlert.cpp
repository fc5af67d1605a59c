#include "editor/DamagedFilesAlert.h"

#include <set>

#include "core/DamagedFile.h"

namespace
{
constexpr int maxFoldersNamed = 3;

/** The files beyond those told one by one (two or more): how many, and where each went, by the rule that named it
    and its folder. */
juce::String describeMore (const std::vector<DamagedFile::SetAside>& files, size_t first)
{
    std::set<juce::String> folders;
    auto isAnyNumbered = false;

    for (auto i = first; i < files.size(); ++i)
    {
        folders.insert (files[i].keptAs.getParentDirectory().getFullPathName());
        isAnyNumbered = isAnyNumbered || files[i].keptAs.getFileName() != files[i].file.getFileName() + ".damaged";
    }

    auto text = juce::String (files.size() - first) +
                " more damaged files were kept the same way, each under its name followed by \".damaged\"" +
                (isAnyNumbered ? juce::String (", or by \"(2).damaged\" and so on where that name was taken") : "") +
                ", in:";
    auto numNamed = 0;

    for (const auto& folder : folders)
    {
        if (numNamed++ == maxFoldersNamed)
        {
            text << "\nand " << (int) folders.size() - maxFoldersNamed << " more folders";
            break;
        }

        text << "\n" << folder;
    }

    return text;
}
} // namespace

DamagedFilesAlert::~DamagedFilesAlert()
{
    close();
}

void DamagedFilesAlert::showNew (juce::Component& over)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (window != nullptr)
        return;

    const auto files = DamagedFile::takeSetAside();

    if (files.empty())
        return;

    // One more file takes no more room told in full than told among the others.
    const auto numToldInFull = files.size() <= (size_t) maxFilesShown + 1 ? files.size() : (size_t) maxFilesShown;
    juce::StringArray paragraphs;

    for (size_t i = 0; i < numToldInFull; ++i)
        paragraphs.add (files[i].reason + "\nIt was kept as \"" + files[i].keptAs.getFileName() + "\" in:\n" +
                        files[i].keptAs.getParentDirectory().getFullPathName());

    if (numToldInFull < files.size())
        paragraphs.add (describeMore (files, numToldInFull));

    const auto several = files.size() > 1;
    paragraphs.add (several ? "What these files held is left out; the kept files stay as they were found."
                            : "What it held is left out; the kept file stays as it was found.");
    window.reset (Vq7::AlertWindow::showMessage (this, several ? "Damaged files set aside" : "Damaged file set aside",
                                                 paragraphs.joinIntoString ("\n\n"), &over));
}

void DamagedFilesAlert::close()
{
    window.reset();
}

void DamagedFilesAlert::alertWindowAnswer (Vq7::AlertWindow* answered, Vq7::AlertWindow::Answer)
{
    if (answered == window.get())
        window.reset();
}

#include "editor/DamagedFilesAlert.h"

#include <set>

namespace
{
constexpr int maxFoldersNamed = 3;

/** What the editors of the process have to tell: the files set aside that no message holds, and the alert whose
    message is open. Message thread. */
struct Telling
{
    std::vector<DamagedFile::SetAside> untold; // oldest first
    DamagedFilesAlert* teller = nullptr;       // the one whose message is open, or none
};

Telling& getTelling()
{
    static Telling telling;
    return telling;
}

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

    auto& telling = getTelling();

    for (auto& file : DamagedFile::takeSetAside())
        telling.untold.push_back (std::move (file));

    // A message that nobody sees tells nothing: this editor takes over what it holds.
    if (telling.teller != nullptr && telling.teller != this && ! telling.teller->isOnScreen())
        telling.teller->close();

    if (telling.untold.empty() || (telling.teller != nullptr && telling.teller != this))
        return;

    telling.teller = this;
    told.insert (told.end(), telling.untold.begin(), telling.untold.end());
    telling.untold.clear();
    show (over);
}

void DamagedFilesAlert::close()
{
    window.reset();
    auto& telling = getTelling();

    if (telling.teller != this)
        return;

    // Unanswered, what it told is older than anything set aside since, and is told first again.
    telling.untold.insert (telling.untold.begin(), told.begin(), told.end());
    told.clear();
    telling.teller = nullptr;
}

bool DamagedFilesAlert::isOnScreen() const
{
    return shownOver != nullptr && shownOver->isShowing();
}

void DamagedFilesAlert::show (juce::Component& over)
{
    // One more file takes no more room told in full than told among the others.
    const auto numToldInFull = told.size() <= (size_t) maxFilesShown + 1 ? told.size() : (size_t) maxFilesShown;
    juce::StringArray paragraphs;

    for (size_t i = 0; i < numToldInFull; ++i)
        paragraphs.add (told[i].reason + "\nIt was kept as \"" + told[i].keptAs.getFileName() + "\" in:\n" +
                        told[i].keptAs.getParentDirectory().getFullPathName());

    if (numToldInFull < told.size())
        paragraphs.add (describeMore (told, numToldInFull));

    const auto several = told.size() > 1;
    paragraphs.add (several ? "What these files held is left out; the kept files stay as they were found."
                            : "What it held is left out; the kept file stays as it was found.");

    // Files that join an open message replace its window at once, over the same editor.
    shownOver = &over;
    window.reset();
    window.reset (Vq7::AlertWindow::showMessage (this, several ? "Damaged files set aside" : "Damaged file set aside",
                                                 paragraphs.joinIntoString ("\n\n"), &over));
}

void DamagedFilesAlert::alertWindowAnswer (Vq7::AlertWindow* answered, Vq7::AlertWindow::Answer)
{
    if (answered != window.get())
        return;

    told.clear();
    getTelling().teller = nullptr;
    window.reset();
}

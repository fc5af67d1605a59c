#include "editor/DamagedFilesAlert.h"

#include "core/DamagedFile.h"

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

    juce::StringArray paragraphs;

    for (size_t i = 0; i < files.size() && i < (size_t) maxFilesShown; ++i)
        paragraphs.add (files[i].reason + "\nIt was moved to:\n" + files[i].keptAs.getFullPathName());

    if (files.size() > (size_t) maxFilesShown)
        paragraphs.add (juce::String (files.size() - (size_t) maxFilesShown) +
                        " more files were moved the same way, each beside itself with \".damaged\" added to its name.");

    const auto several = files.size() > 1;
    paragraphs.add (several ? "What these files held is left out; the moved files stay as they were found."
                            : "What it held is left out; the moved file stays as it was found.");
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

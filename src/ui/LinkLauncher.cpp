#include "ui/LinkLauncher.h"

#if JUCE_LINUX || JUCE_BSD
#include <sys/wait.h>
#include <unistd.h>
#endif

bool LinkLauncher::isAcceptedAddress (const juce::URL& address)
{
    const auto text = address.toString (true);
    const auto scheme = text.upToFirstOccurrenceOf (":", false, false).toLowerCase();

    if (scheme != "http" && scheme != "https")
        return false;

    if (! text.substring (scheme.length()).startsWith ("://") || address.getDomain().isEmpty())
        return false;

    // Control characters and spaces never belong in an address handed to another program.
    for (auto c : text)
        if (c <= ' ' || c == 0x7f)
            return false;

    return true;
}

bool LinkLauncher::openInBrowser (const juce::URL& address)
{
    if (! isAcceptedAddress (address))
        return false;

#if JUCE_LINUX || JUCE_BSD
    const auto text = address.toString (true).toStdString();
    char opener[] = "xdg-open";
    char* const argv[] = { opener, const_cast<char*> (text.c_str()), nullptr };

    // Fork twice so that the browser is not our child and leaves no zombie behind; only the intermediate child is
    // waited for.
    const auto child = fork();

    if (child < 0)
        return false;

    if (child == 0)
    {
        setsid();

        if (fork() == 0)
        {
            execvp (opener, argv);
            _exit (127);
        }

        _exit (0);
    }

    int status = 0;
    waitpid (child, &status, 0);
    return true;
#else
    return address.launchInDefaultBrowser();
#endif
}

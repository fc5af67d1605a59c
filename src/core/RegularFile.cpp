#include "core/RegularFile.h"

#include <sys/stat.h>

bool RegularFile::exists (const juce::File& file)
{
    // stat() follows links, and looks at the file without opening it.
    struct stat info
    {
    };

    return file != juce::File() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

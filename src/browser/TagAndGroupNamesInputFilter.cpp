#include "browser/TagAndGroupNamesInputFilter.h"

TagAndGroupNamesInputFilter::TagAndGroupNamesInputFilter() : CharactersInputFilter ("|;,/\\'\"<>") {}

/*
 * Only supplies the base class with its nine characters; it adds no behaviour of its own.
 */
#include "browser/FileNameInputFilter.h"

FileNameInputFilter::FileNameInputFilter() : CharactersInputFilter ("\\/:*?\"<>|") {}

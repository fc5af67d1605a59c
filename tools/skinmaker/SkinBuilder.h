#pragma once

#include <vector>

#include "PackageWriter.h"
#include "SkinResources.h"

/** The entries of one skin package, drawn at one scale: the GUI description first, then every image strip and
    background, then the embedded fonts. The same inputs always give the same bytes. */
namespace SkinBuilder
{
std::vector<PackageWriter::Entry> createEntries (int scale, const SkinResources& resources);
} // namespace SkinBuilder

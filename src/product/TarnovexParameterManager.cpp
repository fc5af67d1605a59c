/*
 * Passes the embedded XML definition and its size to ParameterManager.
 */
#include "product/TarnovexParameterManager.h"

#include "BinaryData.h"

TarnovexParameterManager::TarnovexParameterManager()
    : ParameterManager (BinaryData::PluginParameters_xml, BinaryData::PluginParameters_xmlSize)
{
}

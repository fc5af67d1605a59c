#pragma once

#include <memory>

#include "core/host/PluginAudioProcessor.h"
#include "support/ScopedEnvironment.h"
#include "support/TarnovexInBundle.h"
#include "support/TempFolder.h"

/** A test bundle and a user-data root of the test's own, both in its temporary folder: plug-ins made by
    createProcessor() find their factory package in the bundle and keep their user data under the root. */
class TarnovexBundleTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        userDataRoot.createDirectory();
        factoryFolder.createDirectory();
    }

    std::unique_ptr<PluginAudioProcessor> createProcessor()
    {
        return std::make_unique<PluginAudioProcessor> (std::make_unique<TarnovexInBundle> (bundle));
    }

    /** Copies the factory package that this build made into the bundle under the name. */
    void installFactoryPackage (const juce::String& fileName = "Presets.vq7pkg")
    {
        ASSERT_TRUE (builtFactoryPackage.copyFileTo (factoryFolder.getChildFile (fileName)));
    }

    juce::File getUserPresetsFolder() const
    {
        return userDataRoot.getChildFile ("Vq7 Group/Tarnovex/UserStore/Presets");
    }

    const juce::File builtFactoryPackage { TARNOVEX_FACTORY_PACKAGE_PATH };
    juce::File bundle { getFolder().getChildFile ("Tarnovex.vst3") };
    juce::File factoryFolder { bundle.getChildFile ("Contents/Resources/Presets") };
    juce::File userDataRoot { getFolder().getChildFile ("data") };
    ScopedEnvironment environment { "XDG_DATA_HOME", userDataRoot.getFullPathName().toRawUTF8() };
};

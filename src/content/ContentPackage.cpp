#include "content/ContentPackage.h"

#include "core/OutsideXmlReader.h"
#include "core/RecentlyUsedCache.h"
#include "core/RegularFile.h"

namespace
{
const juce::String hashEntryName { "hash" }, contentEntryName { "content" };

// A signature is one number below the key's modulus; anything much longer is not a signature, and parsing it would
// only cost time.
constexpr juce::int64 maxSignatureChars = 2048;

bool isHexNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789abcdefABCDEF");
}

bool isSafeEntryName (const juce::String& name)
{
    // The archive's name bytes come as they are; JUCE's string functions step past a cut UTF-8 sequence.
    if (! juce::CharPointer_UTF8::isValidString (name.toRawUTF8(), (int) name.getNumBytesAsUTF8()))
        return false;

    if (name.isEmpty() || name.startsWithChar ('/') || name.startsWithChar ('\\') || name.startsWithChar ('~') ||
        (name.length() > 1 && name[1] == ':'))
        return false;

    for (const auto& part : juce::StringArray::fromTokens (name, "/\\", {}))
        if (part == "..")
            return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20)
            return false;

    return true;
}

/** The text in double quotes, each control character written as "\x" and two hex digits: names come from the
    archive, and a control character would break the message or hide part of the name. Byte by byte, because an
    entry name need not be valid UTF-8. */
juce::String quoted (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out << "\"";

    for (const auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        if (const auto byte = (juce::uint8) *p; byte < 0x20 || byte == 0x7f)
            out << "\\x" << juce::String::toHexString ((int) byte).paddedLeft ('0', 2);
        else
            out.writeByte (*p);
    }

    out << "\"";
    return out.toUTF8();
}

/** The digest that the signature carries: the key applied to it, as 32 hexadecimal digits; empty when the key
    refuses it. The public-key arithmetic is a fixed function of the two, and costs far more than the rest of opening
    a package, so its results are kept for the signatures seen before: every instance of the plug-in opens the
    same factory package. The digest of the content itself is still taken every time. */
juce::String getSignedDigest (const juce::String& signature, const juce::RSAKey& publicKey)
{
    // The key given here was made before this cache, so JUCE's leak counts of keys outlive the copies kept in it.
    static RecentlyUsedCache<std::pair<juce::String, juce::RSAKey>, juce::String> digests (16);

    return *digests.get ({ signature, publicKey },
                         [&signature, &publicKey]
                         {
                             juce::BigInteger value;
                             value.parseString (signature, 16);
                             return std::make_shared<const juce::String> (
                                 publicKey.applyToValue (value) ? value.toString (16, 32) : juce::String());
                         });
}
} // namespace

ContentPackage::ContentPackage (const juce::File& file, const juce::RSAKey& publicKey)
{
    if (! open (file, publicKey))
    {
        innerArchive.reset();
        contentStream.reset();
        outerArchive.reset();
    }
}

ContentPackage::~ContentPackage() = default;

bool ContentPackage::open (const juce::File& file, const juce::RSAKey& publicKey)
{
    const auto packageName = quoted (file.getFileName());

    if (! RegularFile::exists (file))
    {
        error = file.exists() ? packageName + " is not a package or is damaged."
                              : "The package " + packageName + " does not exist.";
        return false;
    }

    outerArchive = std::make_unique<juce::ZipFile> (file);
    const auto hashIndex = outerArchive->getIndexOfFileName (hashEntryName);
    const auto contentIndex = outerArchive->getIndexOfFileName (contentEntryName);

    if (outerArchive->getNumEntries() == 0)
    {
        error = packageName + " is not a package or is damaged.";
        return false;
    }

    if (hashIndex < 0)
    {
        error = packageName + " is not signed.";
        return false;
    }

    if (contentIndex < 0)
    {
        error = packageName + " holds no content.";
        return false;
    }

    juce::String signature, signatureError;

    if (outerArchive->getEntry (hashIndex)->uncompressedSize <= maxSignatureChars)
        if (std::unique_ptr<juce::InputStream> hashStream { outerArchive->createStreamForEntry (hashIndex) })
        {
            juce::SubregionStream limited (hashStream.release(), 0, maxSignatureChars, true);

            if (OutsideXmlReader::readTextStream (limited, "The signature", signature, signatureError))
                signature = signature.trim();
        }

    if (! isHexNumber (signature))
    {
        error = packageName + " has an unreadable signature.";
        return false;
    }

    const auto signedDigest = getSignedDigest (signature, publicKey);

    contentStream.reset (outerArchive->createStreamForEntry (contentIndex));

    // JUCE hands out a deflated entry through a buffered decompressor, which cannot seek cheaply; the inner archive
    // seeks all the time, so the content entry is always stored.
    if (contentStream == nullptr || dynamic_cast<juce::BufferedInputStream*> (contentStream.get()) != nullptr)
    {
        error = packageName + " stores its content in a form that packages never use.";
        return false;
    }

    const auto digest = juce::MD5 (*contentStream).toHexString();

    if (signedDigest != digest)
    {
        error = packageName + " is damaged or was not signed by its maker.";
        return false;
    }

    contentStream->setPosition (0);
    innerArchive = std::make_unique<juce::ZipFile> (*contentStream);

    if (innerArchive->getNumEntries() == 0)
    {
        error = "The content of " + packageName + " is damaged.";
        return false;
    }

    if (! checkEntries (packageName))
        return false;

    readDescription();
    return true;
}

bool ContentPackage::checkEntries (const juce::String& packageName)
{
    for (int i = 0; i < innerArchive->getNumEntries(); ++i)
    {
        const auto* entry = innerArchive->getEntry (i);

        if (! isSafeEntryName (entry->filename))
        {
            error = packageName + " holds an entry with an unsafe name (" + quoted (entry->filename) + ").";
            return false;
        }

        if (entry->uncompressedSize > maxEntrySize)
        {
            error = packageName + " holds an entry that is too large (" + quoted (entry->filename) + ").";
            return false;
        }
    }

    return true;
}

void ContentPackage::readDescription()
{
    const auto index = innerArchive->getIndexOfFileName (descriptionEntryName);

    if (index < 0)
        return;

    const auto stream = createStreamForIndex (index);

    if (stream == nullptr)
        return;

    std::unique_ptr<juce::XmlElement> xml;
    juce::String parseError;
    const auto tree = OutsideXmlReader::parseStream (*stream, "The package description", xml, parseError)
                          ? juce::ValueTree::fromXml (*xml)
                          : juce::ValueTree();
    description.product = tree["product"].toString();
    description.module = tree["module"].toString();
    description.type = tree["type"].toString();
    description.name = tree["name"].toString();
    description.revision = (int) tree["revision"];
    description.author = tree["author"].toString();
    description.organization = tree["organization"].toString();

    const auto extra = tree.getChildWithName ("ExtraData");

    if (extra.isValid())
        description.extraData = extra.createCopy();
}

//======================================================================================================================
std::unique_ptr<juce::InputStream> ContentPackage::createStreamForIndex (int index) const
{
    const auto* entry = innerArchive->getEntry (index);

    if (entry == nullptr)
        return {};

    auto* stream = innerArchive->createStreamForEntry (index);

    if (stream == nullptr)
        return {};

    // A deflated entry may inflate to far more than its header admits; nobody reads past the declared size.
    return std::make_unique<juce::SubregionStream> (stream, 0, entry->uncompressedSize, true);
}

bool ContentPackage::isServedEntry (int index) const
{
    const auto* entry = innerArchive->getEntry (index);
    return entry != nullptr && entry->filename != descriptionEntryName;
}

std::unique_ptr<juce::InputStream> ContentPackage::createEntryStream (const juce::String& name,
                                                                      const juce::ZipFile::ZipEntry** entry) const
{
    if (innerArchive == nullptr)
        return {};

    const auto index = innerArchive->getIndexOfFileName (name);

    if (index < 0 || ! isServedEntry (index))
        return {};

    if (entry != nullptr)
        *entry = innerArchive->getEntry (index);

    return createStreamForIndex (index);
}

bool ContentPackage::hasEntry (const juce::String& name) const
{
    if (innerArchive == nullptr)
        return false;

    for (int i = 0; i < innerArchive->getNumEntries(); ++i)
        if (isServedEntry (i) && innerArchive->getEntry (i)->filename.equalsIgnoreCase (name))
            return true;

    return false;
}

juce::StringArray ContentPackage::findEntries (const juce::String& wildcard, bool ignoreCase, int maxResults) const
{
    juce::StringArray names;

    if (innerArchive == nullptr)
        return names;

    for (int i = 0; i < innerArchive->getNumEntries(); ++i)
    {
        if (maxResults > 0 && names.size() >= maxResults)
            break;

        if (isServedEntry (i) && innerArchive->getEntry (i)->filename.matchesWildcard (wildcard, ignoreCase))
            names.add (innerArchive->getEntry (i)->filename);
    }

    return names;
}

//======================================================================================================================
const juce::ZipFile::ZipEntry* ContentPackage::Iterator::next (std::unique_ptr<juce::InputStream>* stream)
{
    if (package.innerArchive == nullptr)
        return nullptr;

    while (index < package.innerArchive->getNumEntries())
    {
        const auto current = index++;

        if (package.isServedEntry (current))
        {
            if (stream != nullptr)
                *stream = package.createStreamForIndex (current);

            return package.innerArchive->getEntry (current);
        }
    }

    return nullptr;
}

#include "platform/secure/FileVersion.h"

#include <elf.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr std::string_view kVersionSection = ".orvanel.version";
constexpr char kNativeOrder = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;

std::optional<std::string_view> Slice(std::string_view bytes, std::uint64_t offset, std::uint64_t size)
{
    if (offset > bytes.size() || size > bytes.size() - offset)
        return std::nullopt;
    return bytes.substr(offset, size);
}

// Copied out, because nothing says that a record is aligned.
template <typename Record>
std::optional<Record> RecordAt(std::string_view table, std::size_t index)
{
    const std::optional<std::string_view> bytes = Slice(table, index * sizeof(Record), sizeof(Record));
    if (!bytes)
        return std::nullopt;
    Record record;
    std::memcpy(&record, bytes->data(), sizeof record);
    return record;
}

template <typename Section>
std::optional<std::string_view> ContentOf(const std::optional<Section>& section, std::string_view image)
{
    return section ? Slice(image, section->sh_offset, section->sh_size) : std::nullopt;
}

bool IsVersionSection(std::string_view names, std::uint32_t nameOffset)
{
    const std::optional<std::string_view> name = Slice(names, nameOffset, kVersionSection.size() + 1);
    return name && name->starts_with(kVersionSection) && name->ends_with('\0');
}

template <typename Header, typename Section>
std::optional<std::string_view> FindVersionSection(std::string_view image)
{
    const std::optional<Header> header = RecordAt<Header>(image, 0);
    if (!header || header->e_shentsize != sizeof(Section))
        return std::nullopt;
    const std::string_view table = Slice(image, header->e_shoff, header->e_shnum * sizeof(Section)).value_or("");
    const std::string_view names = ContentOf(RecordAt<Section>(table, header->e_shstrndx), image).value_or("");
    for (std::size_t i = 0; const std::optional<Section> section = RecordAt<Section>(table, i); ++i) {
        if (IsVersionSection(names, section->sh_name))
            return ContentOf(section, image);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string_view> FindFileVersion(std::string_view image)
{
    if (image.size() < EI_NIDENT || !image.starts_with(ELFMAG) || image[EI_DATA] != kNativeOrder)
        return std::nullopt;
    const std::optional<std::string_view> text = image[EI_CLASS] == ELFCLASS32
                                                     ? FindVersionSection<Elf32_Ehdr, Elf32_Shdr>(image)
                                                     : FindVersionSection<Elf64_Ehdr, Elf64_Shdr>(image);
    if (!text)
        return std::nullopt;
    return text->substr(0, text->find('\0'));
}

} // namespace platform

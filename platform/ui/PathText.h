#pragma once

#include <QString>

#include <string>
#include <string_view>

// A path is bytes, which need not be UTF-8: the name of a folder made elsewhere may hold any byte but '/' and 0.
// Windows show it as text, and give back the same bytes. A byte that belongs to no character stands for itself in
// the text as a lone surrogate of U+DC80 to U+DCFF, which no character can be.
namespace platform {

QString PathText(std::string_view path);
std::string TextPath(const QString& text);

} // namespace platform

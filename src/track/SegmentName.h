#pragma once
// A segment's name as players and the development labels see it: the
// generator's instances carry the template name plus "(Clone)".

#include <string>
#include <string_view>

namespace Tarnwick {

inline std::string SegmentName(std::string_view objectName) {
    std::string name(objectName);
    constexpr std::string_view kClone = "(Clone)";
    for (std::size_t at; (at = name.find(kClone)) != std::string::npos;) name.erase(at, kClone.size());
    return name;
}

}  // namespace Tarnwick

#pragma once

#include "themes/themefile.h"

#include <QString>
#include <span>
#include <variant>

namespace zephlin {

// Which editor panel a property of the theme editor's chooser shows.
enum class PropertyEditor { None, Uses, Text, Colour, Picture, YesNo, Margin, Font, FontSize };

using ThemeField = std::variant<std::monostate, int theme::*, bool theme::*, QString theme::*>;

struct ThemeProperty {
    QString label; // the chooser's text; separators are dashes
    PropertyEditor editor = PropertyEditor::None;
    ThemeField field;
    QString help; // `tiptext`
};

// Every chooser item in order, separators included.
std::span<const ThemeProperty> themeproperties();
const ThemeProperty* findthemeproperty(const QString& label);

// Margin sliders run 0..1000 and font-size sliders 8..24.
constexpr int MarginMax = 1000;
constexpr int EditorFontSizeMin = 8;
constexpr int EditorFontSizeMax = 24;

} // namespace zephlin

/*
 * Holds the theme editor's chooser as one table of rows. Each row pairs a label with the editor
 * panel that shows it, a pointer to the theme member it edits, and its help text. buildproperties
 * fills the table in chooser order, with the help texts made by small phrase builders.
 * themeproperties builds the table once and hands out a view of it, and findthemeproperty looks a
 * row up by its label. Code that edits a theme reaches the member through the row's field.
 */
#include "themes/themeproperties.h"

#include <vector>

namespace zephlin {

namespace {
using E = PropertyEditor;

// The help builders splice a phrase into a fixed sentence. colourhelp("Links") gives "Select a
// Color for Links.  You can select...", so the phrase must read well after "for".
QString colourhelp(const QString& what) {
    return QStringLiteral("Select a Color for ") + what +
           QStringLiteral(".  You can select a color by either 1) Left-clicking on the Color "
                          "Pallette.  2)  Clicking on the Mix button.  3)  Right-Click on the "
                          "background of the chat window to sample a color.");
}
QString sizehelp(const QString& what) {
    return QStringLiteral("Move the slider bar above to change the size of the font for ") + what +
           QLatin1Char('.');
}
QString fonthelp(const QString& what) {
    return QStringLiteral("Select the font for ") + what + QStringLiteral(" from the list above.");
}
// yesnohelp's phrase follows "whether", so it must be a whole clause such as "server messages are
// bold".
QString yesnohelp(const QString& what) {
    return QStringLiteral("Select Yes or No above to choose whether ") + what + QLatin1Char('.');
}
// The edge word is spliced in as given: marginhelp("top") starts "Move the slider bar above to set
// the top edge".
QString marginhelp(const QString& edge) {
    return QStringLiteral("Move the slider bar above to set the ") + edge +
           QStringLiteral(" edge of the chat text.  Click View Margins to see the margins.");
}

// Separator rows all share the same dash label, use the None editor and hold std::monostate, so
// they edit nothing and carry no help. A lookup by that label finds only the first of them.
ThemeProperty separator() {
    return {QStringLiteral("--------------------"), E::None, {}, {}};
}

// Each row's field type has to suit its editor. Colour, Margin and FontSize rows point at int
// members, YesNo rows at bool members, and Text, Font and Picture rows at QString members. The
// Uses row holds std::monostate, as the theme record has no member for its uses.
std::vector<ThemeProperty> buildproperties() {
    // These three phrases feed the colour, font and size help of the you, other and server rows,
    // so those texts read alike.
    const QString you = QStringLiteral("text that you type");
    const QString other = QStringLiteral("text that others type");
    const QString server = QStringLiteral("messages from the server");
    // Top and Bottom margins edit the y pair (textscaley1, textscaley2) and Left and Right edit
    // the x pair. A key missing from the file leaves them at 5 and 995, inside the 0..MarginMax
    // slider range. Background Pic edits tilename and Background Stretch edits tilestretch.
    return {
        {QStringLiteral("What uses this Theme?"),
         E::Uses,
         {},
         QStringLiteral("Add the channels and nicknames that use this theme, or make it a "
                        "default.")},
        separator(),
        {QStringLiteral("Description"), E::Text, &theme::Description,
         QStringLiteral("Type a short description of this theme.")},
        {QStringLiteral("Author"), E::Text, &theme::Author,
         QStringLiteral("Type the name of the author of this theme.")},
        separator(),
        {QStringLiteral("BackColor"), E::Colour, &theme::backcolor,
         colourhelp(QStringLiteral("the Background"))},
        {QStringLiteral("You Font Color"), E::Colour, &theme::youcolor, colourhelp(you)},
        {QStringLiteral("Other Font Color"), E::Colour, &theme::othercolor, colourhelp(other)},
        {QStringLiteral("Server Font Color"), E::Colour, &theme::servercolor, colourhelp(server)},
        {QStringLiteral("Link Color"), E::Colour, &theme::linkcolor,
         colourhelp(QStringLiteral("Links"))},
        {QStringLiteral("Select BackColor"), E::Colour, &theme::selectbackcolor,
         colourhelp(QStringLiteral("the background of selected text"))},
        {QStringLiteral("Select Text Color"), E::Colour, &theme::selectfontcolor,
         colourhelp(QStringLiteral("selected text"))},
        separator(),
        {QStringLiteral("Background Pic"), E::Picture, &theme::tilename,
         QStringLiteral("Select a background picture from the list above.  Pictures are the "
                        "*.bmp files in the themes folder.")},
        {QStringLiteral("Background Stretch"), E::YesNo, &theme::tilestretch,
         yesnohelp(QStringLiteral("the background picture is stretched over the chat"))},
        separator(),
        {QStringLiteral("Top Margin"), E::Margin, &theme::textscaley1, marginhelp("top")},
        {QStringLiteral("Bottom Margin"), E::Margin, &theme::textscaley2, marginhelp("bottom")},
        {QStringLiteral("Left Margin"), E::Margin, &theme::textscalex1, marginhelp("left")},
        {QStringLiteral("Right Margin"), E::Margin, &theme::textscalex2, marginhelp("right")},
        separator(),
        {QStringLiteral("You Font"), E::Font, &theme::youfont, fonthelp(you)},
        {QStringLiteral("Other Font"), E::Font, &theme::otherfont, fonthelp(other)},
        {QStringLiteral("Server Font"), E::Font, &theme::serverfont, fonthelp(server)},
        {QStringLiteral("List Font"), E::Font, &theme::nicklistfont,
         fonthelp(QStringLiteral("the user list"))},
        {QStringLiteral("Text Entry Font"), E::Font, &theme::textentryfont,
         fonthelp(QStringLiteral("the text entry line"))},
        separator(),
        {QStringLiteral("You Font Size"), E::FontSize, &theme::yousize, sizehelp(you)},
        {QStringLiteral("Other Font Size"), E::FontSize, &theme::othersize, sizehelp(other)},
        {QStringLiteral("Server Font Size"), E::FontSize, &theme::serversize, sizehelp(server)},
        {QStringLiteral("List Font Size"), E::FontSize, &theme::nicklistfontsize,
         sizehelp(QStringLiteral("the user list"))},
        {QStringLiteral("Text Entry Font Size"), E::FontSize, &theme::textentryfontsize,
         sizehelp(QStringLiteral("the text entry line"))},
        separator(),
        {QStringLiteral("You Bold"), E::YesNo, &theme::youbold,
         yesnohelp(QStringLiteral("text that you type is bold"))},
        {QStringLiteral("You Italic"), E::YesNo, &theme::youitalic,
         yesnohelp(QStringLiteral("text that you type is italic"))},
        {QStringLiteral("Other Bold"), E::YesNo, &theme::otherbold,
         yesnohelp(QStringLiteral("text that others type is bold"))},
        {QStringLiteral("Other Italic"), E::YesNo, &theme::otheritalic,
         yesnohelp(QStringLiteral("text that others type is italic"))},
        {QStringLiteral("Server Bold"), E::YesNo, &theme::serverbold,
         yesnohelp(QStringLiteral("server messages are bold"))},
        {QStringLiteral("Server Italic"), E::YesNo, &theme::serveritalic,
         yesnohelp(QStringLiteral("server messages are italic"))},
        separator(),
        {QStringLiteral("Ignore Mirc Bold"), E::YesNo, &theme::ignoremircbold,
         yesnohelp(QStringLiteral("mIRC bold codes are ignored"))},
        {QStringLiteral("Ignore Mirc Undln."), E::YesNo, &theme::ignoremircunderline,
         yesnohelp(QStringLiteral("mIRC underline codes are ignored"))},
        {QStringLiteral("Ignore Mirc Revs."), E::YesNo, &theme::ignoremircreverse,
         yesnohelp(QStringLiteral("mIRC reverse codes are ignored"))},
        {QStringLiteral("Ignore Mirc Textcolor"), E::YesNo, &theme::ignoremirctextcolor,
         yesnohelp(QStringLiteral("mIRC text colours are ignored"))},
        {QStringLiteral("Ignore Mirc BackColor"), E::YesNo, &theme::ignoremircbackcolor,
         yesnohelp(QStringLiteral("mIRC background colours are ignored"))},
        separator(),
        {QStringLiteral("List BackColor"), E::Colour, &theme::nicklistbackcolor,
         colourhelp(QStringLiteral("the background of the user list"))},
        {QStringLiteral("List Select BackColor"), E::Colour, &theme::nicklistselectbackcolor,
         colourhelp(QStringLiteral("the background of selected users"))},
        {QStringLiteral("List Select Text Color"), E::Colour, &theme::nicklistselecttextcolor,
         colourhelp(QStringLiteral("selected users"))},
        {QStringLiteral("List Op BackColor"), E::Colour, &theme::nicklistopbackcolor,
         colourhelp(QStringLiteral("the background of operators"))},
        {QStringLiteral("List Op Text Color"), E::Colour, &theme::nicklistoptextcolor,
         colourhelp(QStringLiteral("operators"))},
        {QStringLiteral("List Voice BackColor"), E::Colour, &theme::nicklistvoicebackcolor,
         colourhelp(QStringLiteral("the background of voiced users"))},
        {QStringLiteral("List Voice Text Color"), E::Colour, &theme::nicklistvoicetextcolor,
         colourhelp(QStringLiteral("voiced users"))},
        {QStringLiteral("List Slime BackColor"), E::Colour, &theme::nicklistslimebackcolor,
         colourhelp(QStringLiteral("the background of ordinary users"))},
        {QStringLiteral("List Slime Text Color"), E::Colour, &theme::nicklistslimetextcolor,
         colourhelp(QStringLiteral("ordinary users"))},
        {QStringLiteral("List Me Text Color"), E::Colour, &theme::nicklistmetextcolor,
         colourhelp(QStringLiteral("your own nickname in the user list"))},
        separator(),
        {QStringLiteral("Text Entry Color"), E::Colour, &theme::textentrytextcolor,
         colourhelp(QStringLiteral("the text entry line"))},
        {QStringLiteral("Text Entry BackColor"), E::Colour, &theme::textentrybackcolor,
         colourhelp(QStringLiteral("the background of the text entry line"))},
    };
}
} // namespace

// The function-local static builds the table on the first call only and keeps it until exit. So
// the returned span stays valid, and every call sees the same rows. C++ runs that first build once
// even if several threads reach it together.
std::span<const ThemeProperty> themeproperties() {
    static const std::vector<ThemeProperty> properties = buildproperties();
    return properties;
}

// A linear scan that compares labels exactly, case included. The first row with that label wins,
// and nullptr comes back when none matches. For example, "backcolor" finds nothing while
// "BackColor" finds the backcolor row.
const ThemeProperty* findthemeproperty(const QString& label) {
    for (const ThemeProperty& property : themeproperties())
        if (property.label == label) return &property;
    return nullptr;
}

} // namespace zephlin

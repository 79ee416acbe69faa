/*
 * Supplies the table view tests with a light or dark theme and with stored tables, written as JSON
 * text in single quotes and parsed on demand. The three texts cover a regular table, one with
 * merged cells and one whose rows differ in length.
 */
#pragma once
// Tables and themes the table view tests draw.
#include <QString>

#include "frame/theme/app_theme.h"
#include "frame/theme/theme_scope.h"
#include "table_embed.h"

namespace vorlen::test {

inline theme::AppTheme tableTheme(bool dark) {
  return theme::themeFor({theme::AppThemePalette::blue,
                          dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                         dark ? theme::Brightness::dark : theme::Brightness::light);
}

// The stored table of a JSON text written with ' for ".
inline richtext::TableEmbedData tableFrom(const char* singleQuoted) {
  QString text = QString::fromUtf8(singleQuoted);
  // Replaces every apostrophe, so a fixture's own text cannot contain one.
  text.replace(u'\'', u'"');
  auto table = richtext::TableEmbedData::tryParse(text);
  // Ends the test process on a bad fixture, so the dereference below has a table.
  if (!table) qFatal("unreadable fixture: %s", singleQuoted);
  return *table;
}

// Four backslashes here are two in the string and one after JSON parsing, which gives \frac.
inline const char* kUniformTable =
    "{'id':'u','version':1,'caption':'表 1 运动学公式','rows':["
    "{'cells':[{'runs':[{'type':'text','text':'物理量','attributes':{'bold':true}}]},"
    "{'runs':[{'type':'text','text':'公式','attributes':{'bold':true}}],'blockAttributes':{'align':'center'}}"
    "]},"
    "{'cells':[{'runs':[{'type':'text','text':'位移 '},{'type':'latexInline','latex':'x'}]},"
    "{'runs':[{'type':'latexInline','latex':'x = v_0 t + \\\\frac{1}{2} a t^2'}]}]},"
    "{'cells':[{'runs':[{'type':'text','text':'速度'},{'type':'text','text':'2','attributes':{'script':'"
    "super'}}],"
    "'background':'#FFF3E0'},"
    "{'runs':[{'type':'latexDisplay','latex':'v^2 - v_0^2 = 2ax'}]}]}]}";

// Both rows fill three columns: 2 + 1 above, then two cells beside the C that reaches down.
inline const char* kMergedTable =
    "{'id':'m','version':1,'caption':'合并单元格','rows':["
    "{'cells':[{'runs':[{'type':'text','text':'标题横跨两列'}],'colspan':2,'blockAttributes':{'align':'"
    "center'}},"
    "{'runs':[{'type':'text','text':'C'}],'rowspan':2}]},"
    "{'cells':[{'runs':[{'type':'latexDisplay','latex':'\\\\sum_{i=1}^{n} i'}]},"
    "{'runs':[{'type':'image','alt':'示意图'}]}]}]}";

// Three cells stand above one, with no span to cover the gap.
inline const char* kBrokenTable =
    "{'id':'b','version':1,'rows':["
    "{'cells':[{'runs':[{'type':'text','text':'A'}]},{'runs':[{'type':'text','text':'B'}]},"
    "{'runs':[{'type':'text','text':'C'}]}]},"
    "{'cells':[{'runs':[{'type':'text','text':'D'}]}]}]}";

}  // namespace vorlen::test

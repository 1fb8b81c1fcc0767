#include "OwnTexts.h"

#include "LanguageCodes.h"

namespace {

struct TOwnTextRow {
  TOwnText id;
  const wchar_t* english;
  const wchar_t* chinese;
};

const TOwnTextRow OwnTextTable[] = {
    {TOwnText::WindowNotCreated, L"The setup window could not be created. Nothing was installed.",
     L"无法创建安装程序窗口。没有安装任何内容。"},
};

}  // namespace

const wchar_t* OwnText(TOwnText id, const std::string& languageCode) {
  for (const TOwnTextRow& row : OwnTextTable)
    if (row.id == id) return languageCode == SimplifiedChineseCode ? row.chinese : row.english;
  return L"";
}

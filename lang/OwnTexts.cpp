/*
 * Holds the setup's own messages, each in English and in Simplified Chinese, and hands out the one
 * that matches a language code. OwnText scans the table for the identifier and picks the Chinese
 * column only for the exact code "cz"; every other code, Traditional Chinese's "x1" included, gets
 * English. The returned pointers refer to string literals, so they stay valid for the life of the
 * program and need no freeing.
 */
#include "OwnTexts.h"

#include "LanguageCodes.h"

namespace {

// One message: its identifier and its text in each of the two languages.
struct TOwnTextRow {
  TOwnText id;
  const wchar_t* english;
  const wchar_t* chinese;
};

// Texts with %s are format strings. The English and Chinese versions of each keep the same number
// and order of %s, so one argument list fits both; LaterVersionInstalled takes the name, the
// installed version and this setup's version, in that order. BadCommandLine ends in a colon and a
// blank so that the argument can follow it, and the switches list separates its two columns with
// tabs.
const TOwnTextRow OwnTextTable[] = {
    {TOwnText::WindowNotCreated, L"The setup window could not be created. Nothing was installed.",
     L"无法创建安装程序窗口。没有安装任何内容。"},
    {TOwnText::Switches,
     L"REzezuSetup.exe [/S | /VERYSILENT | /SILENT] [/ALLUSERS] [/DIR=\"folder\"] [/NODESKTOP] [/NOQUICKLAUNCH] "
     L"[/LOG[=file]] [/D=folder]\n\n"
     L"/S, /VERYSILENT\tinstall without any window\n"
     L"/SILENT\tinstall showing only the progress\n"
     L"/ALLUSERS\tinstall for all users of this computer\n"
     L"/DIR=\"folder\"\tthe program folder\n"
     L"/D=folder\tthe program folder (last, without quotes)\n"
     L"/NODESKTOP\tno desktop shortcut\n"
     L"/NOQUICKLAUNCH\tno quick launch shortcut\n"
     L"/LOG[=file]\twrite a log of the setup (without a file: in the temporary folder)\n"
     L"/?, /HELP\tthis list",
     L"REzezuSetup.exe [/S | /VERYSILENT | /SILENT] [/ALLUSERS] [/DIR=\"文件夹\"] [/NODESKTOP] [/NOQUICKLAUNCH] "
     L"[/LOG[=文件]] [/D=文件夹]\n\n"
     L"/S, /VERYSILENT\t不显示任何窗口进行安装\n"
     L"/SILENT\t只显示安装进度\n"
     L"/ALLUSERS\t为这台计算机的所有用户安装\n"
     L"/DIR=\"文件夹\"\t程序文件夹\n"
     L"/D=文件夹\t程序文件夹(放在最后,不加引号)\n"
     L"/NODESKTOP\t不创建桌面快捷方式\n"
     L"/NOQUICKLAUNCH\t不创建快速启动快捷方式\n"
     L"/LOG[=文件]\t写入安装日志(不指定文件时写入临时文件夹)\n"
     L"/?, /HELP\t显示此列表"},
    {TOwnText::BadCommandLine, L"The command line is not valid. Nothing was installed.\n\nNot valid: ",
     L"命令行无效。没有安装任何内容。\n\n无效的参数: "},
    {TOwnText::AnotherSetupRunning,
     L"Another setup of %s is running. Please wait until it has finished, then start this setup again.",
     L"另一个 %s 安装程序正在运行。请等待它完成后再重新运行此安装程序。"},
    {TOwnText::LockUnavailable,
     L"The setup cannot make sure that no other setup runs at the same time: another program holds the name "
     L"it needs. Nothing was installed. Please restart Windows and run the setup again.",
     L"安装程序无法确认没有其他安装程序同时运行:另一个程序占用了它需要的名称。没有安装任何内容。请重新启动 Windows 后再运行安装程序。"},
    {TOwnText::ProgramFolderUntrusted,
     L"This program folder cannot be used: it is a link to another place, or users who are not administrators "
     L"can change what is in it. Please choose another folder.",
     L"无法使用此安装路径:它是指向其他位置的链接,或者非管理员用户可以更改其中的内容。请选择其他文件夹。"},
    {TOwnText::LaterVersionInstalled,
     L"A later version of %s is installed (%s). This setup (%s) does not replace it. Nothing was installed.",
     L"已经安装了较新版本的 %s (%s)。此安装程序 (%s) 不会替换它。没有安装任何内容。"},
    {TOwnText::DamagedSetup,
     L"This setup is damaged: a file it carries is not the one it was built with. Nothing was installed. "
     L"Please download the setup again.",
     L"此安装程序已损坏:它携带的文件与生成时的文件不一致。没有安装任何内容。请重新下载安装程序。"},
    {TOwnText::EarlierRunNotUndone,
     L"An earlier installation of %s ended before it finished, and what it changed cannot all be undone now: "
     L"a program still holds one of its files. Nothing was installed. Please restart Windows and run the setup "
     L"again.",
     L"之前一次 %s 的安装未完成就结束了,它所做的更改现在无法全部撤消:某个程序仍占用着其中的文件。没有安装任何内容。"
     L"请重新启动 Windows 后再运行安装程序。"},
    {TOwnText::EarlierRunUntrusted,
     L"An earlier installation of %s ended before it finished, and the record of what it changed is damaged or "
     L"names what is not part of %s. Nothing was changed and nothing was installed. Please ask an administrator "
     L"to check the installation.",
     L"之前一次 %s 的安装未完成就结束了,而其更改记录已损坏或包含不属于 %s 的内容。没有做任何更改,也没有安装任何内容。"
     L"请让管理员检查这次安装。"},
    {TOwnText::AdministratorRightsNeeded,
     L"Administrator rights are needed to install %s. Nothing was installed. Please log on as an administrator "
     L"and run the setup again.",
     L"安装 %s 需要管理员权限。没有安装任何内容。请以管理员身份登录后再运行安装程序。"},
    {TOwnText::ProgramFolderNotLocal,
     L"This program folder cannot be used: it is on a network share or drive, or on a removable or optical disk, "
     L"where others can change the programs that run with administrator rights. Please choose a folder on a local "
     L"hard disk.",
     L"无法使用此安装路径:它位于网络共享或网络驱动器上,或者位于可移动磁盘或光盘上,其他人可以更改其中以管理员权限运行的程序。"
     L"请选择本地硬盘上的文件夹。"},
};

}  // namespace

// A linear search; an identifier without a row gives an empty text rather than null, so the result
// can always be shown or formatted.
const wchar_t* OwnText(TOwnText id, const std::string& languageCode) {
  for (const TOwnTextRow& row : OwnTextTable)
    if (row.id == id) return languageCode == SimplifiedChineseCode ? row.chinese : row.english;
  return L"";
}

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CommandLine</name>
    <message>
        <source>钓场库 %1 的密钥：</source>
        <translation>Key of the directory %1: </translation>
    </message>
    <message>
        <source>密钥不正确，还可以再试 %1 次。</source>
        <translation>That key is not right; %1 more tries.</translation>
    </message>
    <message>
        <source>三次输入的密钥都打不开钓场库 %1，没有导出。</source>
        <translation>None of the three keys typed opens the directory %1; nothing was exported.</translation>
    </message>
    <message>
        <source>FIDB_KEY 中的密钥（未设置时为默认密钥）打不开钓场库 %1，又没有终端可以询问密钥。请在环境变量 FIDB_KEY 中给出钓场库的密钥。</source>
        <translation>The key in FIDB_KEY (the default key when it is not set) does not open the directory %1, and there is no terminal to ask for one. Give the directory&apos;s key in the environment variable FIDB_KEY.</translation>
    </message>
    <message>
        <source>没有输入密钥，没有导出。</source>
        <translation>No key was typed; nothing was exported.</translation>
    </message>
    <message>
        <source>无法在终端上读取密钥，没有导出。</source>
        <translation>The key could not be read on the terminal; nothing was exported.</translation>
    </message>
    <message>
        <source>已将 %1 处钓场导出到 %2</source>
        <translation>Exported %1 spot(s) to %2</translation>
    </message>
    <message>
        <source>  %1 %2 行：%3（第 %4 行）</source>
        <translation>  %1 %2 row(s): %3 (rows %4)</translation>
    </message>
    <message>
        <source>按 %1 编码读取（%2）。</source>
        <translation>Read as %1 (%2).</translation>
    </message>
    <message>
        <source>--encoding 指定</source>
        <translation>as --encoding asks</translation>
    </message>
    <message>
        <source>按文件内容判断</source>
        <translation>judged from the file</translation>
    </message>
    <message>
        <source>可用 --encoding utf-8 或 --encoding gb18030 指定编码。</source>
        <translation> Use --encoding utf-8 or --encoding gb18030 to choose.</translation>
    </message>
    <message>
        <source>试运行，未写入任何内容。“%6”共 %1 行：新增 %2，相同 %3，区域不存在 %4，无效 %5</source>
        <translation>Dry run, nothing written. &apos;%6&apos; has %1 row(s): %2 new, %3 the same, %4 in a region that does not exist, %5 invalid</translation>
    </message>
    <message>
        <source>，不是钓场 %1</source>
        <translation>, %1 not a spot</translation>
    </message>
    <message>
        <source>已从 %1 导入：%2</source>
        <translation>Imported from %1: %2</translation>
    </message>
    <message>
        <source>未知的选项“%a”</source>
        <translation>unknown option &apos;%a&apos;</translation>
    </message>
    <message>
        <source>选项“%o”需要一个值</source>
        <translation>option &apos;%o&apos; needs a value</translation>
    </message>
    <message>
        <source>选项“%o”的值不能以“-”开头：“%a”（确实如此时请写成 %o=%a）</source>
        <translation>the value of &apos;%o&apos; may not begin with &apos;-&apos;: &apos;%a&apos; (write %o=%a if that is meant)</translation>
    </message>
    <message>
        <source>选项“%o”的值不能为空</source>
        <translation>the value of &apos;%o&apos; may not be empty</translation>
    </message>
    <message>
        <source>选项“%o”不带值</source>
        <translation>option &apos;%o&apos; takes no value</translation>
    </message>
    <message>
        <source>选项“%o”重复出现</source>
        <translation>option &apos;%o&apos; is given more than once</translation>
    </message>
    <message>
        <source>多余的参数“%a”</source>
        <translation>unexpected argument &apos;%a&apos;</translation>
    </message>
    <message>
        <source>--search 只能与 --export 一起使用</source>
        <translation>--search works only together with --export</translation>
    </message>
    <message>
        <source>--import 与 --export 不能同时使用</source>
        <translation>--import and --export cannot be used together</translation>
    </message>
    <message>
        <source>%o 只能与 --import 一起使用</source>
        <translation>%o works only together with --import</translation>
    </message>
    <message>
        <source>选项“%o”的值只能是“create”或“skip”，而不是“%a”</source>
        <translation>the value of &apos;%o&apos; must be &apos;create&apos; or &apos;skip&apos;, not &apos;%a&apos;</translation>
    </message>
    <message>
        <source>选项“%o”的值只能是“utf-8”或“gb18030”，而不是“%a”</source>
        <translation>the value of &apos;%o&apos; must be &apos;utf-8&apos; or &apos;gb18030&apos;, not &apos;%a&apos;</translation>
    </message>
    <message>
        <source>tenkaro：%1
%2运行“tenkaro --help”查看详细说明。
</source>
        <translation>tenkaro: %1
%2Try &apos;tenkaro --help&apos; for more information.
</translation>
    </message>
    <message>
        <source>服务器上的钓场库 %1 的密码：</source>
        <translation>Password of the directory on the server %1: </translation>
    </message>
    <message>
        <source>密码不正确。</source>
        <translation>Wrong password.</translation>
    </message>
    <message>
        <source>服务器上的钓场库 %1 要求输入密码，又没有终端可以询问。请把密码写在 ~/.pgpass 文件中。</source>
        <translation>The directory on the server %1 asks for a password, and there is no terminal to ask on. Put the password in the file ~/.pgpass.</translation>
    </message>
    <message>
        <source>已在服务器上的数据库 %1 中建立钓场库的表。</source>
        <translation>Made the directory&apos;s tables in the database %1 on the server.</translation>
    </message>
    <message>
        <source>请以数据库管理员的身份为会员授权，例如：</source>
        <translation>As the database&apos;s administrator, give members their rights, for example:</translation>
    </message>
    <message>
        <source>  GRANT tenkaro_editors TO 会员的用户名;    -- 可以修改</source>
        <translation>  GRANT tenkaro_editors TO member_login;    -- may change</translation>
    </message>
    <message>
        <source>  GRANT tenkaro_readers TO 会员的用户名;    -- 只能查看</source>
        <translation>  GRANT tenkaro_readers TO member_login;    -- may only look</translation>
    </message>
    <message>
        <source>用法：tenkaro
      tenkaro --export 文件 [--search 文字]
      tenkaro --import 文件 [--regions create|skip] [--encoding utf-8|gb18030] [--dry-run]
      tenkaro --server 地址 [--export ... | --import ... | --create]
      tenkaro --help | --version
</source>
        <translation>Usage: tenkaro
       tenkaro --export FILE [--search TEXT]
       tenkaro --import FILE [--regions create|skip] [--encoding utf-8|gb18030] [--dry-run]
       tenkaro --server URI [--export ... | --import ... | --create]
       tenkaro --help | --version
</translation>
    </message>
    <message>
        <source>
Tenkaro 钓场名录。不带选项时打开窗口，使用当前文件夹中的钓场库 fidb.db 和
设置文件 config.ini；安装后的 tenkaro 命令会先进入数据文件夹。

选项：
  --export 文件   不打开窗口，把钓场列表写入文件：文件名以 .xlsx 结尾时为
                  Excel 工作簿，否则为 CSV 文件。相对路径相对于执行命令时
                  所在的文件夹；已有的同名文件会被替换。
  --search 文字   与 --export 一起使用：只导出水域名称或拼音首母含有该文字
                  的钓场。
  --import 文件   不打开窗口，把文件（.xlsx，或 UTF-8、GB18030 编码的 CSV）
                  中的钓场导入钓场库，要么全部写入，要么一行也不写；按列标题
                  对应各列。与所在区域已有钓场同名的行、以及窗口中会判为无效
                  的行都会跳过。完成后列出新增与跳过的行数及原因。
  --regions create|skip
                  与 --import 一起使用：按文件给出的路径新建钓场库中没有的
                  区域（create），或跳过这些行（skip，默认）。
  --encoding utf-8|gb18030
                  与 --import 一起使用：按指定的编码读取 CSV 文件，而不按
                  从内容判断出的编码（判断结果会列出）。
  --dry-run       与 --import 一起使用：只检查各行并列出行数，不写入任何内容。
  --server 地址   使用 PostgreSQL 服务器上的钓场库，而不是当前文件夹中的
                  fidb.db；地址写作 postgresql://用户名@主机:端口/数据库。
                  单独使用时打开窗口，也可与 --export、--import 一起使用。
                  服务器要求密码时在终端上询问（不回显），也可以写在
                  ~/.pgpass 中。
  --create        与 --server 一起使用：在空的数据库中建立钓场库的表，
                  然后列出为会员授权的语句。
  -h, --help      显示本说明后退出。
  -V, --version   显示版本后退出。

选项后面的值不能以“-”开头（单独的“-”也不行）：请写成 --export=值 或
--search=值，文件也可以写成 ./-文件名。

安装后的 tenkaro 命令的数据文件夹：$TENKARO_DATA；未设置时为
$XDG_DATA_HOME/tenkaro；再否则为 ~/.local/share/tenkaro。首次启动时自动
建立，并放入示例钓场库和 config.ini；已有的文件不会被覆盖。

环境变量：
  TENKARO_DATA   数据文件夹
  FIDB_KEY       数据库密钥（未设置或为空时使用部署的默认密钥）

退出状态：0 成功，1 失败，2 命令行有误。导入时跳过了一些行也算成功：
列出的行数会说明跳过了哪些。
</source>
        <translation>
Tenkaro, a directory of angling waters. Without options it opens its
window on the directory fidb.db and the settings file config.ini of the
current folder; the installed tenkaro command first goes to the data folder.

Options:
  --export FILE   write the list of spots to FILE without opening a window:
                  an Excel workbook when FILE ends in .xlsx, CSV otherwise.
                  A relative FILE is taken from the folder the command was
                  run from; an existing FILE is replaced.
  --search TEXT   with --export: only the spots whose water name or pinyin
                  initials contain TEXT.
  --import FILE   read the spots of FILE (.xlsx, or CSV in UTF-8 or GB18030)
                  into the directory without opening a window, all of them
                  or none; columns are matched by their titles. Rows of the
                  same name as a spot already in their region are skipped,
                  and so are rows the window would call invalid. Prints how
                  many rows were added and skipped, and why.
  --regions create|skip
                  with --import: create the regions FILE names that the
                  directory lacks, under the path given, or skip their rows
                  (the default).
  --encoding utf-8|gb18030
                  with --import: read a CSV FILE in this encoding rather than
                  the one judged from its bytes (which is printed).
  --dry-run       with --import: check every row and print the counts,
                  writing nothing.
  --server URI    use the directory on a PostgreSQL server instead of
                  fidb.db; URI is postgresql://user@host:port/database.
                  Alone it opens the window; it also goes with --export and
                  --import. A password the server asks for is asked on the
                  terminal (without echo), or kept in ~/.pgpass.
  --create        with --server: make the directory&apos;s tables in an empty
                  database, then print the statements that give members
                  their rights.
  -h, --help      show this help and exit.
  -V, --version   show the version and exit.

A value after an option may not begin with &quot;-&quot; (&quot;-&quot; alone included): write
it as --export=VALUE or --search=VALUE, or a file as ./-name.

The data folder of the installed tenkaro command is $TENKARO_DATA, else
$XDG_DATA_HOME/tenkaro, else ~/.local/share/tenkaro. The first start creates
it with the sample directory and config.ini; files already there are never
replaced.

Environment:
  TENKARO_DATA   the data folder
  FIDB_KEY       the database key (the deployment&apos;s key when unset or empty)

Exit status: 0 done, 1 failed, 2 wrong command line. An import that skipped
rows is done: the counts say what was skipped.
</translation>
    </message>
    <message>
        <source>--create 只能与 --server 一起使用</source>
        <translation>--create works only together with --server</translation>
    </message>
    <message>
        <source>--create 与 %o 不能同时使用</source>
        <translation>--create cannot be used together with %o</translation>
    </message>
    <message>
        <source>选项“%o”：%a</source>
        <translation>option &apos;%o&apos;: %a</translation>
    </message>
</context>
<context>
    <name>ImportReport</name>
    <message>
        <source>导入时将新增 %1 处，更新 %2 处，跳过 %3 处</source>
        <translation>An import would add %1, update %2 and skip %3 row(s)</translation>
    </message>
    <message>
        <source>新增 %1 处，更新 %2 处，跳过 %3 处</source>
        <translation>%1 added, %2 updated, %3 skipped</translation>
    </message>
    <message>
        <source>；新建区域 %1 个</source>
        <translation>; %1 region(s) created</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>added</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>updated</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>skipped</translation>
    </message>
</context>
</TS>

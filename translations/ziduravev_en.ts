<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ziduravev::CommandLineConversion</name>
    <message>
        <source>文件夹里没有视频</source>
        <translation>no videos in the folder</translation>
    </message>
    <message>
        <source>没有扩展名</source>
        <translation>no extension</translation>
    </message>
</context>
<context>
    <name>ziduravev::CommandLineOptions</name>
    <message>
        <source>用法: ziduravev [--all-tracks] [--reencode] [--faststart] [-o 文件夹] [--trash-source]
                 [--json] [文件或文件夹...]
      ziduravev [--window [文件...]]

带文件时不开窗口，把每个文件的一路视频和一路音频原样（不重新编码）复制到
同一目录下的同名 .mp4 文件，每个文件输出一行结果；没有复制的轨道列在结果下面。
文件夹代表其中（含子文件夹）的视频文件，其中已是 MP4 的文件跳过。
不带参数时打开窗口。

  --all-tracks  保留 MP4 能容纳的全部音轨和字幕（字幕转为 MP4 文本字幕）
  --reencode    MP4 无法容纳的画面和声音重新编码（H.264、无损声音用 ALAC、
                其余用 AAC；MP4 只能非正式容纳的 Vorbis 也转为 AAC），其余照样原样复制
  --faststart   把索引放在文件开头，供网络播放（多写一遍文件）
  -o, --output-dir 文件夹
                结果存到这个文件夹（不存在时创建），文件夹的子文件夹照样保留
  --trash-source  结果完整且原样保留了每一路轨道时，把源文件移到回收站
  --json        每个文件输出一个 JSON 对象，供脚本使用
  --window      打开窗口并列出这些文件；窗口已打开时交给它
  -h, --help    显示本帮助
  --version     显示版本
  --            其后的参数都是文件，即使以“-”开头

退出状态：0 全部转换完毕，1 有文件失败或被跳过，2 用法错误；
被 SIGINT、SIGTERM、SIGHUP 或 SIGPIPE 停止时为 128 加信号编号。
</source>
        <translation>Usage: ziduravev [--all-tracks] [--reencode] [--faststart] [-o FOLDER] [--trash-source]
                 [--json] [FILE or FOLDER...]
       ziduravev [--window [FILE...]]

With files, no window opens: one video and one audio track of each file are copied
without re-encoding into &lt;same folder&gt;/&lt;same name&gt;.mp4, one result line per file; the
tracks not copied are listed below it. A folder stands for the video files in it and its
sub-folders, less those that are MP4 already. Without arguments the window opens.

  --all-tracks  keep every audio track and subtitle MP4 can hold (subtitles as MP4 text)
  --reencode    re-encode the pictures and sound MP4 cannot hold (H.264; ALAC for lossless
                sound, else AAC; Vorbis, which MP4 holds only unofficially, as AAC too);
                everything else is still copied as it is
  --faststart   put the index at the start of the file, for playing over the web (the
                file is written once more)
  -o, --output-dir FOLDER
                put the results in this folder (made when missing), keeping a folder&apos;s
                sub-folders
  --trash-source  move a source to the trash once its result is whole and kept each of its
                tracks as it was
  --json        one JSON object per file, for scripts
  --window      open the window with the files listed; hand them to it when it is open
  -h, --help    show this help
  --version     show the version
  --            every argument after it is a file, even if it begins with &apos;-&apos;

Exit status: 0 all converted, 1 any failed or skipped, 2 bad usage;
128 + the signal&apos;s number when stopped by SIGINT, SIGTERM, SIGHUP or SIGPIPE.
</translation>
    </message>
    <message>
        <source>ziduravev: --window 须是第一个参数，且不能与 --json 或其他选项同用
</source>
        <translation>ziduravev: --window must be the first argument, and goes with no --json or other option
</translation>
    </message>
    <message>
        <source>ziduravev: %1 后面须是一个文件夹
试试 ziduravev --help</source>
        <translation>ziduravev: %1 must be followed by a folder
Try ziduravev --help</translation>
    </message>
    <message>
        <source>ziduravev: 未知选项 %1
试试 ziduravev --help</source>
        <translation>ziduravev: unknown option %1
Try ziduravev --help</translation>
    </message>
</context>
<context>
    <name>ziduravev::ConversionChoices</name>
    <message>
        <source>保留全部音轨和字幕</source>
        <translation>Keep all audio tracks and subtitles</translation>
    </message>
    <message>
        <source>无法无损时重新编码</source>
        <translation>Re-encode what MP4 cannot hold</translation>
    </message>
    <message>
        <source>转换成功后将源文件移到回收站</source>
        <translation>Move sources to the trash when converted</translation>
    </message>
    <message>
        <source>为网络播放优化</source>
        <translation>Optimise for web playback</translation>
    </message>
    <message>
        <source>重新编码</source>
        <translation>re-encoding</translation>
    </message>
    <message>
        <source>保留全部轨道</source>
        <translation>every track</translation>
    </message>
    <message>
        <source>网络播放优化</source>
        <translation>optimised for the web</translation>
    </message>
    <message>
        <source>输出到 %1</source>
        <translation>results to %1</translation>
    </message>
    <message>
        <source>源文件移到回收站</source>
        <translation>sources to the trash</translation>
    </message>
</context>
<context>
    <name>ziduravev::ConversionNotes</name>
    <message>
        <source>%1（封面）</source>
        <translation>%1 (cover)</translation>
    </message>
    <message>
        <source>视频编码</source>
        <translation>video codec</translation>
    </message>
    <message>
        <source>音频编码</source>
        <translation>audio codec</translation>
    </message>
    <message>
        <source>字幕编码</source>
        <translation>subtitle codec</translation>
    </message>
    <message>
        <source>编码</source>
        <translation>codec</translation>
    </message>
    <message>
        <source>视频轨</source>
        <translation>video</translation>
    </message>
    <message>
        <source>音轨</source>
        <translation>audio</translation>
    </message>
    <message>
        <source>字幕轨</source>
        <translation>subtitles</translation>
    </message>
    <message>
        <source>数据轨</source>
        <translation>data</translation>
    </message>
    <message>
        <source>附件</source>
        <translation>attachment</translation>
    </message>
    <message>
        <source>轨道</source>
        <translation>track</translation>
    </message>
    <message>
        <source>未复制（MP4 不支持）：%1</source>
        <translation>Not copied (MP4 cannot hold it): %1</translation>
    </message>
    <message>
        <source>未复制：%1</source>
        <translation>Not copied: %1</translation>
    </message>
    <message>
        <source>已转换：%1 → %2</source>
        <translation>Converted: %1 → %2</translation>
    </message>
    <message>
        <source>时间戳不递增 %1 处，结果可能播放不正常</source>
        <translation>Timestamps not increasing in %1 places: the result may play wrongly</translation>
    </message>
    <message>
        <source>输入数据损坏 %1 处，结果可能缺帧或花屏</source>
        <translation>Damaged input in %1 places: the result may miss frames or show blocks</translation>
    </message>
    <message>
        <source>MP4 不支持%1 %2（%3 #%4）</source>
        <translation>MP4 cannot hold the %1 %2 (%3 #%4)</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>disk full</translation>
    </message>
    <message>
        <source>磁盘已满（目标文件夹所在的磁盘没有空间了）</source>
        <translation>disk full (the target folder&apos;s disk has no space left)</translation>
    </message>
    <message>
        <source>没有权限</source>
        <translation>no permission</translation>
    </message>
    <message>
        <source>没有权限（无法读取源文件或写入目标文件夹）</source>
        <translation>no permission (cannot read the source or write to the target folder)</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>file not found</translation>
    </message>
    <message>
        <source>文件不存在（源文件已被移动或删除）</source>
        <translation>file not found (the source was moved or deleted)</translation>
    </message>
    <message>
        <source>输入输出错误</source>
        <translation>I/O error</translation>
    </message>
    <message>
        <source>输入输出错误（读写磁盘时出错）</source>
        <translation>I/O error (reading or writing the disk failed)</translation>
    </message>
    <message>
        <source>MP4 不支持编码 %1</source>
        <translation>MP4 cannot hold the codec %1</translation>
    </message>
    <message>
        <source>空文件</source>
        <translation>empty file</translation>
    </message>
    <message>
        <source>空文件（源文件是 0 字节）</source>
        <translation>empty file (the source has 0 bytes)</translation>
    </message>
    <message>
        <source>无法识别</source>
        <translation>unrecognised</translation>
    </message>
    <message>
        <source>无法识别（不是视频文件，或文件已损坏）</source>
        <translation>unrecognised (not a video, or the file is damaged)</translation>
    </message>
    <message>
        <source>未保留轨道标题：%1</source>
        <translation>Track title not kept: %1</translation>
    </message>
    <message>
        <source>源文件不完整：结果 %1 秒，源文件标称 %2 秒</source>
        <translation>Source incomplete: the result is %1 s, the source says %2 s</translation>
    </message>
    <message>
        <source>源文件不完整：文件在读完之前就结束了</source>
        <translation>Source incomplete: the file ended before it was read to its end</translation>
    </message>
    <message>
        <source>结果不完整</source>
        <translation>incomplete</translation>
    </message>
    <message>
        <source>结果不完整（转换器写出的文件缺少内容，已删除）</source>
        <translation>incomplete result (the file the converter wrote lacks parts and was removed)</translation>
    </message>
    <message>
        <source>源文件已损坏</source>
        <translation>damaged</translation>
    </message>
    <message>
        <source>源文件已损坏（文件不完整或被截断）</source>
        <translation>damaged source (the file is incomplete or cut short)</translation>
    </message>
    <message>
        <source>原有的 %1 已移到回收站</source>
        <translation>The earlier %1 was moved to the trash</translation>
    </message>
    <message>
        <source>原有的 %1 保留未动，结果另存为 %2</source>
        <translation>The earlier %1 was left as it was; the result is %2</translation>
    </message>
    <message>
        <source>已重新编码：%1 → %2（无损）</source>
        <translation>Re-encoded: %1 → %2 (lossless)</translation>
    </message>
    <message>
        <source>已重新编码：%1 → %2</source>
        <translation>Re-encoded: %1 → %2</translation>
    </message>
    <message>
        <source>转换器没有编码器 %1，无法重新编码，请换用完整版 FFmpeg</source>
        <translation>The converter has no encoder %1 and cannot re-encode; use a full build of FFmpeg</translation>
    </message>
    <message>
        <source>编码不支持</source>
        <translation>unsupported</translation>
    </message>
    <message>
        <source>缺少编码器</source>
        <translation>no encoder</translation>
    </message>
    <message>
        <source>%1 不存在。
请把 ffmpeg.exe 放到 %2 下。</source>
        <translation>%1 does not exist.
Put ffmpeg.exe into %2.</translation>
    </message>
    <message>
        <source>找不到转换器 ffmpeg。
请安装 FFmpeg（Debian/Ubuntu：sudo apt install ffmpeg）。</source>
        <translation>The converter ffmpeg was not found.
Install FFmpeg (Debian/Ubuntu: sudo apt install ffmpeg).</translation>
    </message>
    <message>
        <source>%1 不存在，PATH 中也找不到 ffmpeg。
请安装 FFmpeg（Debian/Ubuntu：sudo apt install ffmpeg），
或把 ffmpeg 放到 %2 下。</source>
        <translation>%1 does not exist, and there is no ffmpeg on PATH.
Install FFmpeg (Debian/Ubuntu: sudo apt install ffmpeg),
or put ffmpeg into %2.</translation>
    </message>
    <message>
        <source>源文件保留未动：结果没有原样保留它的每一路轨道</source>
        <translation>The source stays: the result did not keep each of its tracks as it was</translation>
    </message>
    <message>
        <source>源文件已移到回收站</source>
        <translation>The source was moved to the trash</translation>
    </message>
    <message>
        <source>源文件保留未动：没有回收站可以接收它</source>
        <translation>The source stays: no trash takes it</translation>
    </message>
    <message>
        <source>源文件保留未动：转换期间它被改动或换掉了</source>
        <translation>The source stays: it was changed or replaced during the conversion</translation>
    </message>
    <message>
        <source>数据包时长无效：%1 的数据包声称的时长超出 MP4 能记录的范围</source>
        <translation>Invalid packet duration: packets of %1 claim a duration longer than MP4 can record</translation>
    </message>
    <message>
        <source>数据包时长无效：源文件的某个数据包声称的时长超出 MP4 能记录的范围</source>
        <translation>Invalid packet duration: a packet of the source claims a duration longer than MP4 can record</translation>
    </message>
    <message>
        <source>数据包时长无效</source>
        <translation>Invalid packet duration</translation>
    </message>
    <message>
        <source>帧率：%1 按每秒 %2 帧写入（容器标称的每秒 %3 帧不是画面的帧率）</source>
        <translation>Frame rate: %1 written at %2 frames a second (the container&apos;s %3 frames a second is not the picture&apos;s)</translation>
    </message>
    <message>
        <source>没有轨道</source>
        <translation>No tracks</translation>
    </message>
    <message>
        <source>没有轨道（源文件里没有画面、声音或字幕可转换）</source>
        <translation>No tracks (the source holds no picture, sound or subtitles to convert)</translation>
    </message>
    <message>
        <source>未保留杜比视界配置：%1</source>
        <translation>Dolby Vision configuration not kept: %1</translation>
    </message>
    <message>
        <source>索引未能放在文件开头：网络播放要等整个文件下载完</source>
        <translation>The index could not go first: playing over the web waits for the whole file</translation>
    </message>
    <message>
        <source>苹果设备无法播放：%1</source>
        <translation>Apple devices cannot play: %1</translation>
    </message>
    <message>
        <source>安卓无法播放：%1</source>
        <translation>Android cannot play: %1</translation>
    </message>
    <message>
        <source>浏览器无法播放：%1</source>
        <translation>Browsers cannot play: %1</translation>
    </message>
    <message>
        <source>Windows 自带播放器无法播放：%1</source>
        <translation>Windows&apos; own player cannot play: %1</translation>
    </message>
    <message>
        <source>原有的 %1 没能放回原处，现在在 %2</source>
        <translation>The earlier %1 could not be put back; it is now at %2</translation>
    </message>
    <message>
        <source>源文件没能移到回收站，也没能放回原处：它现在在 %1</source>
        <translation>The source could go neither to the trash nor back where it was: it is now at %1</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>缺少转换器</source>
        <translation>no converter</translation>
    </message>
    <message>
        <source>无法启动</source>
        <translation>cannot start</translation>
    </message>
    <message>
        <source>转换器崩溃</source>
        <translation>crashed</translation>
    </message>
    <message>
        <source>退出码 %1</source>
        <translation>exit code %1</translation>
    </message>
    <message>
        <source>未生成文件</source>
        <translation>no output</translation>
    </message>
    <message>
        <source>目录不可写</source>
        <translation>not writable</translation>
    </message>
    <message>
        <source>无法在文件夹 %1 中写入，请选择一个输出文件夹（命令行 --output-dir，窗口右键菜单「输出到…」）</source>
        <translation>cannot write in the folder %1; choose an output folder (--output-dir on the command line, “Save results to…” in the window&apos;s list menu)</translation>
    </message>
    <message>
        <source>文件名不是有效的 UTF-8</source>
        <translation>file name is not valid UTF-8</translation>
    </message>
    <message>
        <source>他人的链接</source>
        <translation>foreign link</translation>
    </message>
    <message>
        <source>文件名是另一个用户的链接，可能随时指向你的任何文件，因此不转换</source>
        <translation>the name is a link another user owns, which may lead to any file of yours at any moment: not converted</translation>
    </message>
    <message>
        <source>无法替换目标</source>
        <translation>can&apos;t replace</translation>
    </message>
    <message>
        <source>目标文件只读</source>
        <translation>read-only</translation>
    </message>
</context>
<context>
    <name>ziduravev::FileListModel</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>文件目录</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>文件名字</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>文件格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>转换格式</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>转换进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>等待中</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>转换中...</source>
        <translation>Converting...</translation>
    </message>
    <message>
        <source>转换完毕</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>转换完毕（有提示）</source>
        <translation>Done (notes)</translation>
    </message>
    <message>
        <source>转换失败：</source>
        <translation>Failed: </translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>转换结果：</source>
        <translation>Result: </translation>
    </message>
    <message>
        <source>已是 MP4，跳过</source>
        <translation>Already MP4, skipped</translation>
    </message>
    <message>
        <source>右键菜单中选「重新编码后重试」，或打开「无法无损时重新编码」，可转换此文件</source>
        <translation>Choose “Retry with re-encoding” in the list&apos;s menu, or turn on “Re-encode what MP4 cannot hold”, to convert this file</translation>
    </message>
    <message>
        <source>转换器的输出：</source>
        <translation>The converter said:</translation>
    </message>
</context>
<context>
    <name>ziduravev::ListMenu</name>
    <message>
        <source>打开所在文件夹</source>
        <translation>Open containing folder</translation>
    </message>
    <message>
        <source>打开转换结果</source>
        <translation>Open result</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>全部停止</source>
        <translation>Stop all</translation>
    </message>
    <message>
        <source>无法打开 %1：没有能打开它的程序（Linux 上请安装 xdg-utils）</source>
        <translation>Cannot open %1: no program to open it (on Linux, install xdg-utils)</translation>
    </message>
    <message>
        <source>无法打开 %1：没有能打开它的程序</source>
        <translation>Cannot open %1: no program to open it</translation>
    </message>
    <message>
        <source>重新编码后重试</source>
        <translation>Retry with re-encoding</translation>
    </message>
    <message>
        <source>移除已完成的行</source>
        <translation>Remove finished rows</translation>
    </message>
    <message>
        <source>复制转换命令</source>
        <translation>Copy the converter&apos;s command</translation>
    </message>
</context>
<context>
    <name>ziduravev::MainWindow</name>
    <message>
        <source>删除选中</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>无损转换</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>文件直接拖进来就行了</source>
        <translation>Drop files here</translation>
    </message>
    <message>
        <source>赞助作者</source>
        <translation>Sponsor</translation>
    </message>
    <message>
        <source>注意：转换后文件与原文件在同一个目录</source>
        <translation>Note: results go beside the sources</translation>
    </message>
    <message>
        <source>注意：转换后文件存到 %1</source>
        <translation>Note: results go to %1</translation>
    </message>
    <message>
        <source>已开启：%1</source>
        <translation>On: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>列表是空的：先把视频文件拖进来，再按「无损转换」</source>
        <translation>The list is empty: drop video files here, then press “Convert”</translation>
    </message>
</context>
<context>
    <name>ziduravev::OutputFolderChoice</name>
    <message>
        <source>输出到…</source>
        <translation>Save results to…</translation>
    </message>
    <message>
        <source>与源文件在同一目录</source>
        <translation>Beside the source</translation>
    </message>
    <message>
        <source>选择文件夹…</source>
        <translation>Choose a folder…</translation>
    </message>
    <message>
        <source>输出到</source>
        <translation>Save results to</translation>
    </message>
</context>
<context>
    <name>ziduravev::ResultPrinter</name>
    <message>
        <source>跳过：%1  %2</source>
        <translation>Skipped: %1  %2</translation>
    </message>
    <message>
        <source>已是 MP4，跳过</source>
        <translation>Already MP4, skipped</translation>
    </message>
    <message>
        <source>转换完毕（有提示）  %1 -&gt; %2</source>
        <translation>Done with notes  %1 -&gt; %2</translation>
    </message>
    <message>
        <source>转换完毕  %1 -&gt; %2</source>
        <translation>Done  %1 -&gt; %2</translation>
    </message>
    <message>
        <source>已停止  %1</source>
        <translation>Stopped  %1</translation>
    </message>
    <message>
        <source>转换失败：%1  %2</source>
        <translation>Failed: %1  %2</translation>
    </message>
    <message>
        <source>提示：加上 --reencode 可把 MP4 无法容纳的画面和声音重新编码，转换上面因“编码不支持”而失败的文件</source>
        <translation>Hint: with --reencode the pictures and sound MP4 cannot hold are encoded anew, which converts the files above that failed as “unsupported”</translation>
    </message>
</context>
<context>
    <name>ziduravev::RunCounts</name>
    <message>
        <source>转换完毕 %1</source>
        <translation>%1 done</translation>
    </message>
    <message>
        <source>有提示 %1</source>
        <translation>%1 with notes</translation>
    </message>
    <message>
        <source>失败 %1</source>
        <translation>%1 failed</translation>
    </message>
    <message>
        <source>已停止 %1</source>
        <translation>%1 stopped</translation>
    </message>
    <message>
        <source>跳过 %1</source>
        <translation>%1 skipped</translation>
    </message>
    <message>
        <source>已是 MP4 %1</source>
        <translation>%1 already MP4</translation>
    </message>
    <message>
        <source>共 %1 个文件：%2</source>
        <translation>%1 files: %2</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>ziduravev::SponsorWindow</name>
    <message>
        <source>赞助作者</source>
        <translation>Sponsor</translation>
    </message>
    <message>
        <source>sponsor-card.png</source>
        <translation>sponsor-card-en.png</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
    <context>
        <name>Body</name>
        <message>
            <source>Quillfen</source>
            <translation>クイルフェン</translation>
        </message>
        <message>
            <source>No targets: no configuration found (looked for %1). Create it with lines of the form "Target NAME DIR".</source>
            <translation>ターゲットがありません: 設定ファイルが見つかりません（%1 を探しました）。「Target 名前 ディレクトリ」の形式の行で作成してください。</translation>
        </message>
        <message>
            <source> and </source>
            <translation> と </translation>
        </message>
        <message>
            <source>No targets in %1. Add lines of the form "Target NAME DIR".</source>
            <translation>%1 にターゲットがありません。「Target 名前 ディレクトリ」の形式の行を追加してください。</translation>
        </message>
        <message>
            <source>The directory %1 does not exist or cannot be read.</source>
            <translation>ディレクトリ %1 が存在しないか、読み取れません。</translation>
        </message>
        <message>
            <source>No versions of %1 found in %2.</source>
            <translation>%2 に %1 のバージョンが見つかりません。</translation>
        </message>
        <message>
            <source>&amp;Version</source>
            <translation>バージョン(&amp;V)</translation>
        </message>
        <message>
            <source>&amp;Back to Previous Version</source>
            <translation>前のバージョンに戻す(&amp;B)</translation>
        </message>
        <message>
            <source>Point the link back to the version it pointed to before its latest change</source>
            <translation>リンクを最後の変更の前に指していたバージョンに戻します</translation>
        </message>
        <message>
            <source>V&amp;iew</source>
            <translation>表示(&amp;I)</translation>
        </message>
        <message>
            <source>&amp;Refresh</source>
            <translation>再読み込み(&amp;R)</translation>
        </message>
        <message>
            <source>List the directory again, for file systems that do not say when they change</source>
            <translation>変更を知らせないファイルシステムのために、ディレクトリをもう一度読み込みます</translation>
        </message>
        <message>
            <source>line %1: unknown key %2</source>
            <translation>%1 行目: 不明なキー %2</translation>
        </message>
        <message>
            <source>&amp;File</source>
            <translation>ファイル(&amp;F)</translation>
        </message>
        <message>
            <source>&amp;Help</source>
            <translation>ヘルプ(&amp;H)</translation>
        </message>
        <message>
            <source>&amp;Add Version…</source>
            <translation>バージョンを追加(&amp;A)…</translation>
        </message>
        <message>
            <source>Copy a file into the target's directory as its newest version</source>
            <translation>ファイルをターゲットのディレクトリに最新のバージョンとしてコピーします</translation>
        </message>
        <message>
            <source>&amp;Quit</source>
            <translation>終了(&amp;Q)</translation>
        </message>
        <message>
            <source>&amp;Clean Up…</source>
            <translation>整理(&amp;C)…</translation>
        </message>
        <message>
            <source>Move old versions to the trash</source>
            <translation>古いバージョンをゴミ箱に移します</translation>
        </message>
        <message>
            <source>&amp;About Quillfen</source>
            <translation>クイルフェンについて(&amp;A)</translation>
        </message>
        <message>
            <source>Add Version</source>
            <translation>バージョンを追加</translation>
        </message>
        <message>
            <source>Move to Trash</source>
            <translation>ゴミ箱に移す</translation>
        </message>
        <message>
            <source>Move these versions of %1 to the trash?</source>
            <translation>%1 の次のバージョンをゴミ箱に移しますか?</translation>
        </message>
        <message>
            <source>About Quillfen</source>
            <translation>クイルフェンについて</translation>
        </message>
        <message>
            <source>&lt;p&gt;&lt;b&gt;Quillfen&lt;/b&gt; %1&lt;/p&gt;&lt;p&gt;Chooses which stored version of a program its link points to.&lt;/p&gt;&lt;p&gt;MIT licence. Uses Qt %2 under the LGPL.&lt;/p&gt;&lt;p&gt;Configuration: %3&lt;/p&gt;</source>
            <translation>&lt;p&gt;&lt;b&gt;クイルフェン&lt;/b&gt; %1&lt;/p&gt;&lt;p&gt;プログラムのリンクが指す保存済みバージョンを選びます。&lt;/p&gt;&lt;p&gt;MIT ライセンス。Qt %2 を LGPL のもとで使用しています。&lt;/p&gt;&lt;p&gt;設定ファイル: %3&lt;/p&gt;</translation>
        </message>
        <message>
            <source>none found</source>
            <translation>見つかりません</translation>
        </message>
        <message>
            <source>%1 entries left out: their names are not valid UTF-8, so they can be neither shown nor changed exactly</source>
            <translation>%1 個の項目を除外しました: 名前が正しい UTF-8 ではないため、正確に表示も変更もできません</translation>
        </message>
        <message>
            <source>Kept: %1, as %2</source>
            <translation>残すもの: %1（%2）</translation>
        </message>
        <message>
            <source>A copy is still running: %1 was not added; add it once the copy is done</source>
            <translation>コピーがまだ実行中です: %1 は追加していません。コピーが終わってから追加してください</translation>
        </message>
        <message>
            <source>%1 files</source>
            <translation>%1 個のファイル</translation>
        </message>
        <message>
            <source>Copying %1: %2 of %3</source>
            <translation>%1 をコピー中: %3 のうち %2</translation>
        </message>
        <message>
            <source>Waiting</source>
            <translation>待機中</translation>
        </message>
        <message>
            <source>Cancel came once the copy was done: %1 was added and stays</source>
            <translation>キャンセルはコピーの完了後でした: %1 は追加され、そのまま残ります</translation>
        </message>
        <message>
            <source>%1 lines of the history %2 are cut short or not Quillfen's, and were left out</source>
            <translation>履歴 %2 の %1 行は途中で切れているか Quillfen のものではないため、除外しました</translation>
        </message>
        <message>
            <source>Follow the newest</source>
            <translation>最新に追従</translation>
        </message>
        <message>
            <source>The link moves to each new version once it is written whole; picking a version ends it</source>
            <translation>新しいバージョンが書き終わるたびにリンクがそれに移ります。バージョンを選ぶと追従は終わります</translation>
        </message>
        <message>
            <source>%1 follows the newest version: it leads to %2 now</source>
            <translation>%1 は最新のバージョンに追従しています: 今は %2 を指しています</translation>
        </message>
        <message>
            <source>%1; Clean Up is off until it is mended or removed, and a pick asks first</source>
            <translation>%1。直すか削除するまで整理は使えず、選ぶ前に確認します</translation>
        </message>
        <message>
            <source>Adding %1 to the folder</source>
            <translation>%1 をフォルダーに追加中</translation>
        </message>
        <message>
            <source>Checking %1 against the versions: %2 of %3</source>
            <translation>%1 をバージョンと照合中: %3 のうち %2</translation>
        </message>
    </context>
    <context>
        <name>CleanUpDialog</name>
        <message>
            <source>Clean Up</source>
            <translation>整理</translation>
        </message>
        <message>
            <source>&amp;Keep the newest</source>
            <translation>新しいものから残す数(&amp;K)</translation>
        </message>
        <message>
            <source>Versions of %1 in %2, newest first. The checked ones are moved to the trash; the version in use is never moved.</source>
            <translation>%2 にある %1 のバージョン（新しい順）。チェックしたものをゴミ箱に移します。使用中のバージョンは移しません。</translation>
        </message>
        <message>
            <source>Move to Trash</source>
            <translation>ゴミ箱に移す</translation>
        </message>
        <message>
            <source>%1 (in use)</source>
            <translation>%1（使用中）</translation>
        </message>
        <message>
            <source>Checked: %1, freeing %2</source>
            <translation>チェック: %1 件、%2 を解放</translation>
        </message>
        <message>
            <source>%1 (kept)</source>
            <translation>%1（残します）</translation>
        </message>
        <message>
            <source>%1
Kept: %2</source>
            <translation>%1
残します: %2</translation>
        </message>
    </context>
    <context>
        <name>CommandLine</name>
        <message>
            <source>unknown option %1</source>
            <translation>不明なオプション %1</translation>
        </message>
        <message>
            <source>%1: only one command at a time</source>
            <translation>%1: コマンドは一度に一つだけです</translation>
        </message>
        <message>
            <source>%1: an argument is missing</source>
            <translation>%1: 引数が足りません</translation>
        </message>
        <message>
            <source>%1: too many arguments</source>
            <translation>%1: 引数が多すぎます</translation>
        </message>
        <message>
            <source>--dry-run goes only with a command that changes something</source>
            <translation>--dry-run は何かを変更するコマンドとだけ使えます</translation>
        </message>
        <message>
            <source>--null goes only with --list, without --json</source>
            <translation>--null は --json なしの --list とだけ使えます</translation>
        </message>
        <message>
            <source>--use goes only with --add</source>
            <translation>--use は --add とだけ使えます</translation>
        </message>
        <message>
            <source>--check-timeout takes a number of seconds from 1 to %1, not %2</source>
            <translation>--check-timeout には 1 から %1 までの秒数を指定してください（%2 ではなく）</translation>
        </message>
        <message>
            <source>--check goes only with --set, --previous, --follow, --add --use or --apply, and --check-timeout only with --check</source>
            <translation>--check は --set、--previous、--follow、--add --use、--apply とだけ、--check-timeout は --check とだけ使えます</translation>
        </message>
        <message>
            <source>  --check COMMAND      with --set, --previous, --follow, --add --use or --apply:
                       after the switch, run COMMAND with /bin/sh -c
                       (QUILLFEN_LINK and QUILLFEN_VERSION in its environment);
                       where it fails or outlasts --check-timeout SECONDS (60;
                       1 to 86400), the link is pointed back and held, and the
                       exit status is 1 (3 where something stays changed: a
                       link that led nowhere before, a plain file set aside, a
                       version added)
  --dry-run            with a command that changes something: say what it
                       would do, and change nothing
  --json               print one JSON document instead of text
  --null               with --list: the bare names, each ended by a NUL byte
  -e                   no translation: English texts instead of Japanese
  -c FILE              read the configuration from FILE instead of config.cfg
  -config FILE         the same; when both are given, -config wins
  -h, --help           print this help and exit
  --version            print the version and exit

TARGET is the link's name as configured (app.exe), DIR:NAME as the window's
chooser shows it, the target's number in --list, or the absolute path of a
link that no configuration names. VERSION is a version's file name as
--list TARGET prints it.

Without -c or -config the configuration is config.cfg in the working
directory, or else $XDG_CONFIG_HOME/quillfen/config.cfg
(~/.config/quillfen/config.cfg). One entry per line:
  Target NAME DIR      the link NAME in the directory DIR
  Debug_to_file 1      empty log.log in the working directory at start

Every change of a link is recorded in $XDG_STATE_HOME/quillfen/history
(~/.local/state/quillfen/history). Following and keep marks are kept in
each folder's .quillfen-state, shared by every user and host that sees it.

Exit status, the same with and without --json: 0 done (also where it was so
already, with a note on standard error), 1 not done and nothing changed, 2 bad
usage (an unknown target or version, a bad option), 3 partly done (what was
done is printed, what was not is on standard error).
</source>
            <translation>  --check コマンド     --set、--previous、--follow、--add --use、--apply と共に: 切り替えの
                       後、コマンドを /bin/sh -c で実行します（環境に QUILLFEN_LINK と
                       QUILLFEN_VERSION）。失敗するか --check-timeout 秒数（60、
                       1〜86400）を超えると、リンクを元に戻して固定し、終了
                       ステータスは 1 です（何かが変わったまま残るときは 3:
                       以前はどこも指していなかったリンク、退避した普通の
                       ファイル、追加したバージョン）
  --dry-run            変更するコマンドと共に: 何をするかを表示するだけで、
                       何も変更しません
  --json               テキストの代わりに JSON 文書を一つ出力します
  --null               --list と共に: 名前だけを、それぞれ NUL バイトで終えて出力します
  -e                   翻訳なし: 日本語の代わりに英語で表示します
  -c ファイル          config.cfg の代わりにファイルから設定を読みます
  -config ファイル     同上。両方あるときは -config が優先されます
  -h, --help           このヘルプを表示して終了します
  --version            バージョンを表示して終了します

ターゲットは設定にあるリンクの名前（app.exe）、ウィンドウの選択欄に表示される
ディレクトリ:名前、--list の番号、または設定にないリンクの絶対パスです。バージョンは --list ターゲット が
表示するファイル名です。

-c も -config もないときは、作業ディレクトリの config.cfg、なければ
$XDG_CONFIG_HOME/quillfen/config.cfg（~/.config/quillfen/config.cfg）を
読みます。一行に一項目:
  Target 名前 ディレクトリ  ディレクトリにあるリンク「名前」
  Debug_to_file 1           起動時に作業ディレクトリの log.log を空にします

リンクの変更はすべて $XDG_STATE_HOME/quillfen/history
（~/.local/state/quillfen/history）に記録されます。追従と保持は各フォルダーの
.quillfen-state に記録され、そのフォルダーが見えるすべてのユーザーとホストが共有します。

終了ステータス（--json の有無にかかわらず同じ）: 0 完了（すでにそうなっていた場合も。標準エラー
に注記）、1 実行できず何も変更していない、2 使い方の誤り（不明なターゲットやバージョン、
誤ったオプション）、3 一部だけ実行（実行したことは出力し、しなかったことは標準エラーに）。
</translation>
        </message>
        <message>
            <source>Usage: quillfen [-e] [-c FILE] [-config FILE]
</source>
            <translation>使い方: quillfen [-e] [-c ファイル] [-config ファイル]
</translation>
        </message>
        <message>
            <source>       quillfen -h | --help | --version
</source>
            <translation>        quillfen -h | --help | --version
</translation>
        </message>
        <message>
            <source>
Points the link of each configured target to the version picked in a window,
or from the command line with the commands below, which need no display.

</source>
            <translation>
設定された各ターゲットのリンクを、ウィンドウで選んだバージョンに向けます。
以下のコマンドでも操作でき、これらはディスプレイを必要としません。

</translation>
        </message>
        <message>
            <source>quillfen: the window needs a display, and none was found (DISPLAY and WAYLAND_DISPLAY are not set).
These work without one: --list, --set, --to-link, --rename, --previous, --history, --add, --trash, --prune, --follow, --hold, --keep, --unkeep, --watch, --export, --import, --apply, --record, --verify, --run, --doctor, --help and --version.
</source>
            <translation>quillfen: ウィンドウにはディスプレイが必要ですが、見つかりません（DISPLAY と WAYLAND_DISPLAY が設定されていません）。
ディスプレイなしで使えるもの: --list、--set、--to-link、--rename、--previous、--history、--add、--trash、--prune、--follow、--hold、--keep、--unkeep、--watch、--export、--import、--apply、--record、--verify、--run、--doctor、--help、--version。
</translation>
        </message>
        <message>
            <source>       quillfen --add TARGET FILE [--use] [--dry-run] [--json]
</source>
            <translation>        quillfen --add ターゲット ファイル [--use] [--dry-run] [--json]
</translation>
        </message>
        <message>
            <source>  --add TARGET FILE    copy FILE in as the newest version, under a dated name,
                       and print that name; the link is not changed, unless
                       --use points it to the version added in the same step
</source>
            <translation>  --add ターゲット ファイル
                       ファイルを日付付きの名前で最新のバージョンとしてコピーし、
                       その名前を表示します。リンクは変更しません（--use を付けると
                       同じ手順で追加したバージョンにリンクを向けます）
</translation>
        </message>
        <message>
            <source>       quillfen --apply FILE [--check COMMAND] [--force] [--dry-run] [--json]
</source>
            <translation>        quillfen --apply ファイル [--check コマンド] [--force] [--dry-run] [--json]
</translation>
        </message>
        <message>
            <source>  --apply FILE         bring one target to the state a JSON object in FILE
                       wants ("-" reads standard input), as one action: its
                       link, a version brought in, versions moved to the
                       trash, following, keep marks and a clean-up
</source>
            <translation>  --apply ファイル     ファイル（「-」なら標準入力）の JSON オブジェクトが求める状態に、
                       一つのターゲットを一つの操作でそろえます: リンク、取り込む
                       バージョン、ゴミ箱に移すバージョン、追従、保持、整理
</translation>
        </message>
        <message>
            <source>       quillfen --doctor [TARGET...] [--json]
</source>
            <translation>        quillfen --doctor [ターゲット...] [--json]
</translation>
        </message>
        <message>
            <source>  --doctor [TARGET...] check each target (all where none is named) and print
                       each problem with the command that mends it; exit
                       status 1 where there is one. Changes nothing
</source>
            <translation>  --doctor [ターゲット...]
                       各ターゲット（指定がなければすべて）を調べ、問題ごとに直す
                       コマンドを表示します。問題があれば終了ステータス 1。何も
                       変更しません
</translation>
        </message>
        <message>
            <source>       quillfen --export [TARGET...]
</source>
            <translation>        quillfen --export [ターゲット...]
</translation>
        </message>
        <message>
            <source>  --export [TARGET...] every target's state as JSON: folder, link name, version
                       in use, whether it follows, the versions kept
</source>
            <translation>  --export [ターゲット...]
                       各ターゲットの状態を JSON で出力します: フォルダー、リンクの名前、
                       使用中のバージョン、追従するか、保持するバージョン
</translation>
        </message>
        <message>
            <source>       quillfen --import FILE [--dry-run] [--json]
</source>
            <translation>        quillfen --import ファイル [--dry-run] [--json]
</translation>
        </message>
        <message>
            <source>  --import FILE        apply such a file ("-" reads standard input): point
                       each link, set following and keep marks
</source>
            <translation>  --import ファイル    そのようなファイル（「-」なら標準入力）を適用します: 各リンクを
                       向け、追従と保持を設定します
</translation>
        </message>
        <message>
            <source>       quillfen --follow TARGET | --hold TARGET [--dry-run] [--json]
</source>
            <translation>        quillfen --follow ターゲット | --hold ターゲット [--dry-run] [--json]
</translation>
        </message>
        <message>
            <source>  --follow TARGET      point the link to the newest version now and to each
                       newer one once it is written whole; --set, --previous,
                       --to-link and a pick in the window end it
</source>
            <translation>  --follow ターゲット  リンクを今すぐ最新のバージョンに向け、以後も新しいバージョンが
                       書き終わるたびにそれに向けます。--set、--previous、--to-link と
                       ウィンドウでの選択で終わります
</translation>
        </message>
        <message>
            <source>  --hold TARGET        end following: the link stays where it is
</source>
            <translation>  --hold ターゲット    追従を終えます: リンクは今の位置に留まります
</translation>
        </message>
        <message>
            <source>       quillfen --history [TARGET] [--json]
</source>
            <translation>        quillfen --history [ターゲット] [--json]
</translation>
        </message>
        <message>
            <source>  --history [TARGET]   the recorded changes of the links, newest last
</source>
            <translation>  --history [ターゲット]
                       記録されたリンクの変更（新しいものが最後）
</translation>
        </message>
        <message>
            <source>       quillfen --keep TARGET VERSION | --unkeep TARGET VERSION [--dry-run] [--json]
</source>
            <translation>        quillfen --keep ターゲット バージョン | --unkeep ターゲット バージョン [--dry-run] [--json]
</translation>
        </message>
        <message>
            <source>  --keep TARGET VERSION
                       keep VERSION: no clean-up moves it to the trash
</source>
            <translation>  --keep ターゲット バージョン
                       バージョンを保持します: 整理してもゴミ箱に移されません
</translation>
        </message>
        <message>
            <source>  --unkeep TARGET VERSION
                       remove that mark
</source>
            <translation>  --unkeep ターゲット バージョン
                       その保持を外します
</translation>
        </message>
        <message>
            <source>       quillfen --list [TARGET] [--json]
</source>
            <translation>        quillfen --list [ターゲット] [--json]
</translation>
        </message>
        <message>
            <source>  --list [TARGET]      the targets, numbered, with the version each link points
                       to; with TARGET its versions, newest first, the current
                       one marked "* "
</source>
            <translation>  --list [ターゲット]   ターゲットの一覧（番号付き）と各リンクが指すバージョン。
                       ターゲットを指定するとそのバージョンを新しい順に表示し、
                       現在のものに「* 」を付けます
</translation>
        </message>
        <message>
            <source>       quillfen --record TARGET [VERSION...] [--dry-run] [--json]
</source>
            <translation>        quillfen --record ターゲット [バージョン...] [--dry-run] [--json]
</translation>
        </message>
        <message>
            <source>  --record TARGET [VERSION...]
                       record the SHA-256 of the versions named (of every
                       version without a record, where none is); --add records
                       each version it adds
</source>
            <translation>  --record ターゲット [バージョン...]
                       指定したバージョン（指定がなければ記録のないすべての
                       バージョン）の SHA-256 を記録します。--add は追加する
                       バージョンをそれぞれ記録します
</translation>
        </message>
        <message>
            <source>       quillfen --verify [TARGET [VERSION...]] [--json]
</source>
            <translation>        quillfen --verify [ターゲット [バージョン...]] [--json]
</translation>
        </message>
        <message>
            <source>  --verify [TARGET [VERSION...]]
                       hash the versions again: same, changed or unrecorded;
                       exit status 1 where one changed. A pick of a version
                       that changed is refused unless --force is given
</source>
            <translation>  --verify [ターゲット [バージョン...]]
                       バージョンをもう一度ハッシュします: 同じ、変更あり、未記録。
                       変更があれば終了ステータス 1。変更のあったバージョンを選ぶ
                       ことは --force がない限り拒否します
</translation>
        </message>
        <message>
            <source>       quillfen --rename TARGET VERSION NEWNAME [--force] [--dry-run] [--json]
</source>
            <translation>        quillfen --rename ターゲット バージョン 新しい名前 [--force] [--dry-run] [--json]
</translation>
        </message>
        <message>
            <source>  --rename TARGET VERSION NEWNAME
                       rename a version; the link follows the current one; a
                       name that would take it out of the list needs --force
</source>
            <translation>  --rename ターゲット バージョン 新しい名前
                       バージョンの名前を変更します。現在のバージョンならリンクも
                       追従します。一覧から外れる名前には --force が必要です
</translation>
        </message>
        <message>
            <source>       quillfen --run TARGET VERSION [-- ARG...]
</source>
            <translation>        quillfen --run ターゲット バージョン [-- 引数...]
</translation>
        </message>
        <message>
            <source>  --run TARGET VERSION [-- ARG...]
                       run VERSION with the arguments, the link untouched;
                       its input, output and exit status are Quillfen's
</source>
            <translation>  --run ターゲット バージョン [-- 引数...]
                       リンクを変えずにバージョンを引数付きで実行します。入力・出力・
                       終了ステータスはそのまま Quillfen のものになります
</translation>
        </message>
        <message>
            <source>       quillfen --set TARGET VERSION [--check COMMAND] [--dry-run] [--json]
</source>
            <translation>        quillfen --set ターゲット バージョン [--check コマンド] [--dry-run] [--json]
</translation>
        </message>
        <message>
            <source>  --set TARGET VERSION point the link to VERSION (a plain file at the link's
                       name is set aside under a dated name first)
</source>
            <translation>  --set ターゲット バージョン
                       リンクをバージョンに向けます（リンクの名前に通常のファイル
                       がある場合は、先に日付付きの名前で退避します）
</translation>
        </message>
        <message>
            <source>       quillfen --previous TARGET [--dry-run] [--json]
</source>
            <translation>        quillfen --previous ターゲット [--dry-run] [--json]
</translation>
        </message>
        <message>
            <source>  --previous TARGET    point the link back to the version before its latest
                       change; twice returns to where it was
</source>
            <translation>  --previous ターゲット
                       リンクを最後の変更の前のバージョンに戻します。二度行うと
                       元に戻ります
</translation>
        </message>
        <message>
            <source>       quillfen --to-link TARGET [--dry-run] [--json]
</source>
            <translation>        quillfen --to-link ターゲット [--dry-run] [--json]
</translation>
        </message>
        <message>
            <source>  --to-link TARGET     set the plain file at the link's name aside under a
                       dated name and put a link to it in its place
</source>
            <translation>  --to-link ターゲット リンクの名前にある通常のファイルを日付付きの名前で退避し、
                       そこへのリンクを置きます
</translation>
        </message>
        <message>
            <source>       quillfen --trash TARGET VERSION [--dry-run] [--json]
</source>
            <translation>        quillfen --trash ターゲット バージョン [--dry-run] [--json]
</translation>
        </message>
        <message>
            <source>  --trash TARGET VERSION
                       move VERSION to the trash, unless it is the one in use
</source>
            <translation>  --trash ターゲット バージョン
                       バージョンをゴミ箱に移します（使用中のものは移しません）
</translation>
        </message>
        <message>
            <source>       quillfen --prune TARGET KEEP [--dry-run] [--json]
</source>
            <translation>        quillfen --prune ターゲット 残す数 [--dry-run] [--json]
</translation>
        </message>
        <message>
            <source>  --prune TARGET KEEP  move all versions but the newest KEEP to the trash, never
                       the one in use or one kept, and print each name moved
</source>
            <translation>  --prune ターゲット 残す数
                       新しいものから残す数だけを残し、他のバージョンをゴミ箱に
                       移して名前を表示します（使用中のものと保持するものは移しません）
</translation>
        </message>
        <message>
            <source>       quillfen --watch [TARGET...] [--json]
</source>
            <translation>        quillfen --watch [ターゲット...] [--json]
</translation>
        </message>
        <message>
            <source>  --watch [TARGET...]  run until stopped (SIGINT, SIGTERM), moving the link of
                       each following target (all when none is named) to each
                       new version, one line per change
</source>
            <translation>  --watch [ターゲット...]
                       止められる（SIGINT、SIGTERM）まで動き続け、追従する各ターゲット
                       （指定がなければすべて）のリンクを新しいバージョンに向けます。
                       変更ごとに一行を出力します
</translation>
        </message>
    </context>
    <context>
        <name>CommandRunner</name>
        <message>
            <source>The directory %1 does not exist or cannot be read.</source>
            <translation>ディレクトリ %1 が存在しないか、読み取れません。</translation>
        </message>
        <message>
            <source>(link to %1, which is missing)</source>
            <translation>（リンク先 %1 がありません）</translation>
        </message>
        <message>
            <source>(missing)</source>
            <translation>（ありません）</translation>
        </message>
        <message>
            <source>(plain file)</source>
            <translation>（通常のファイル）</translation>
        </message>
        <message>
            <source>Could not read the history %1: %2</source>
            <translation>履歴 %1 を読み取れませんでした: %2</translation>
        </message>
        <message>
            <source>KEEP must be a number of versions, 0 or more, not %1</source>
            <translation>残す数には 0 以上の数を指定してください（%1 は使えません）</translation>
        </message>
        <message>
            <source>%1; --list %2 shows the versions</source>
            <translation>%1。バージョンは --list %2 で表示できます</translation>
        </message>
        <message>
            <source>would set the plain file %1 aside as %2</source>
            <translation>通常のファイル %1 を %2 として退避します（予定）</translation>
        </message>
        <message>
            <source>would rename %1 to %2</source>
            <translation>%1 の名前を %2 に変更します（予定）</translation>
        </message>
        <message>
            <source>would add %1 as %2</source>
            <translation>%1 を %2 として追加します（予定）</translation>
        </message>
        <message>
            <source>would point the link to %1</source>
            <translation>リンクを %1 に向けます（予定）</translation>
        </message>
        <message>
            <source>would point the link to %1 instead of %2</source>
            <translation>リンクを %2 から %1 に向け替えます（予定）</translation>
        </message>
        <message>
            <source>nothing would change</source>
            <translation>何も変わりません</translation>
        </message>
        <message>
            <source>there is no such file</source>
            <translation>そのようなファイルはありません</translation>
        </message>
        <message>
            <source>it is not a regular file</source>
            <translation>通常のファイルではありません</translation>
        </message>
        <message>
            <source>it cannot be read</source>
            <translation>読み取れません</translation>
        </message>
        <message>
            <source>it is too large or cannot be read</source>
            <translation>大きすぎるか、読み取れません</translation>
        </message>
        <message>
            <source>Could not read the configuration %1: %2</source>
            <translation>設定 %1 を読めませんでした: %2</translation>
        </message>
        <message>
            <source>%1 entries of %2 left out: their names are not valid UTF-8, so they can be neither shown nor changed exactly</source>
            <translation>%2 の項目を %1 個除外しました: 名前が正しい UTF-8 ではないため、正確に表示も変更もできません</translation>
        </message>
        <message>
            <source>kept: %1, as %2</source>
            <translation>残すもの: %1（%2）</translation>
        </message>
        <message>
            <source>%1; --force renames it all the same</source>
            <translation>%1。--force を付ければそれでも名前を変更します</translation>
        </message>
        <message>
            <source>Copying %1: %2 of %3</source>
            <translation>%1 をコピー中: %3 のうち %2</translation>
        </message>
        <message>
            <source>%1 is no target: %2</source>
            <translation>%1 はターゲットではありません: %2</translation>
        </message>
        <message>
            <source>(left out: %1)</source>
            <translation>（除外: %1）</translation>
        </message>
        <message>
            <source>%1 lines of the history %2 are cut short or not Quillfen's, and are left out</source>
            <translation>履歴 %2 の %1 行は途中で切れているか Quillfen のものではないため、除外しました</translation>
        </message>
        <message>
            <source>%1; read as no following and no kept versions</source>
            <translation>%1。追従なし・保持するバージョンなしとして読みました</translation>
        </message>
        <message>
            <source>%1 is newer, but still being written: --watch or the window points the link to it once it is finished</source>
            <translation>%1 のほうが新しいのですが、まだ書き込み中です: 書き終わると --watch かウィンドウがリンクをそれに向けます</translation>
        </message>
        <message>
            <source>would make %1 follow its newest version</source>
            <translation>%1 を最新のバージョンに追従させます</translation>
        </message>
        <message>
            <source>would hold %1 where it is</source>
            <translation>%1 を今の位置に留めます</translation>
        </message>
        <message>
            <source>would keep %1</source>
            <translation>%1 を保持します</translation>
        </message>
        <message>
            <source>would no longer keep %1</source>
            <translation>%1 の保持を外します</translation>
        </message>
        <message>
            <source>follows the newest</source>
            <translation>最新に追従</translation>
        </message>
        <message>
            <source>held</source>
            <translation>固定</translation>
        </message>
        <message>
            <source>kept</source>
            <translation>保持</translation>
        </message>
        <message>
            <source>there is no target to watch</source>
            <translation>見張るターゲットがありません</translation>
        </message>
        <message>
            <source>%1 is not a state written by --export: %2</source>
            <translation>%1 は --export が書いた状態ではありません: %2</translation>
        </message>
        <message>
            <source>its format is unknown</source>
            <translation>形式が不明です</translation>
        </message>
        <message>
            <source>the folder is not absolute</source>
            <translation>フォルダーが絶対パスではありません</translation>
        </message>
        <message>
            <source>follows its newest version, %1</source>
            <translation>最新のバージョン %1 に追従します</translation>
        </message>
        <message>
            <source>follows its newest version</source>
            <translation>最新のバージョンに追従します</translation>
        </message>
        <message>
            <source>leads to %1</source>
            <translation>%1 を指します</translation>
        </message>
        <message>
            <source>held where it is</source>
            <translation>今の位置に留めます</translation>
        </message>
        <message>
            <source>keeps %1</source>
            <translation>%1 を保持します</translation>
        </message>
        <message>
            <source>no longer keeps %1</source>
            <translation>%1 の保持を外します</translation>
        </message>
        <message>
            <source>would change %1</source>
            <translation>変更予定 %1</translation>
        </message>
        <message>
            <source>%1; --force picks it all the same</source>
            <translation>%1。--force を付けるとそれでも選びます</translation>
        </message>
        <message>
            <source>would record %1</source>
            <translation>%1 を記録します</translation>
        </message>
        <message>
            <source>edit line %1 of %2</source>
            <translation>%2 の %1 行目を直してください</translation>
        </message>
        <message>
            <source>all is well</source>
            <translation>問題はありません</translation>
        </message>
        <message>
            <source>Hashing: %1 of %2</source>
            <translation>ハッシュ計算中: %2 のうち %1</translation>
        </message>
        <message>
            <source>%1; --force goes ahead all the same</source>
            <translation>%1。--force を付けるとそれでも実行します</translation>
        </message>
        <message>
            <source>Adding %1</source>
            <translation>%1 を追加中</translation>
        </message>
        <message>
            <source>Checking %1 against the versions: %2 of %3</source>
            <translation>%1 をバージョンと照合中: %3 のうち %2</translation>
        </message>
        <message>
            <source>the key "%1" is given twice in one object</source>
            <translation>キー「%1」が一つのオブジェクトに二度あります</translation>
        </message>
        <message>
            <source>the link name "%1" is no name of a file in its folder</source>
            <translation>リンク名「%1」はそのフォルダーの中のファイル名ではありません</translation>
        </message>
        <message>
            <source>line %1: unknown key %2</source>
            <translation>%1 行目: 不明なキー %2</translation>
        </message>
        <message>
            <source>"%1" of %2 is not of the kind --export writes</source>
            <translation>%2 の「%1」は --export が書く種類の値ではありません</translation>
        </message>
        <message>
            <source>a string</source>
            <translation>文字列</translation>
        </message>
        <message>
            <source>true or false</source>
            <translation>true か false</translation>
        </message>
        <message>
            <source>a list of strings</source>
            <translation>文字列のリスト</translation>
        </message>
        <message>
            <source>a whole number, 0 or more</source>
            <translation>0 以上の整数</translation>
        </message>
        <message>
            <source>it is no JSON object</source>
            <translation>JSON オブジェクトではありません</translation>
        </message>
        <message>
            <source>"%1" is no part of a target's state</source>
            <translation>「%1」はターゲットの状態の項目ではありません</translation>
        </message>
        <message>
            <source>"%1" is not %2</source>
            <translation>「%1」が %2 ではありません</translation>
        </message>
        <message>
            <source>it names no target</source>
            <translation>ターゲットを指定していません</translation>
        </message>
        <message>
            <source>only one of "version", "previous" and "source" may be given</source>
            <translation>「version」「previous」「source」のうち一つだけを指定できます</translation>
        </message>
        <message>
            <source>"use" goes only with "source"</source>
            <translation>「use」は「source」とだけ使えます</translation>
        </message>
        <message>
            <source>"follows": true cannot go with "version", "previous" or "use": the link would move on every run</source>
            <translation>「follows」: true は「version」「previous」「use」と共には使えません: 実行するたびにリンクが動いてしまいます</translation>
        </message>
        <message>
            <source>%1 is not a state --apply takes: %2</source>
            <translation>%1 は --apply が受け付ける状態ではありません: %2</translation>
        </message>
        <message>
            <source>its plain file set aside as %1</source>
            <translation>通常のファイルを %1 として退避します</translation>
        </message>
        <message>
            <source>adds %1 as %2</source>
            <translation>%1 を %2 として追加します</translation>
        </message>
        <message>
            <source>moves %1 to the trash</source>
            <translation>%1 をゴミ箱に移します</translation>
        </message>
    </context>
    <context>
        <name>ConfiguredTarget</name>
        <message>
            <source>%1 names more than one target: %2</source>
            <translation>%1 は複数のターゲットに当てはまります: %2</translation>
        </message>
        <message>
            <source>No target %1 is configured</source>
            <translation>ターゲット %1 は設定されていません</translation>
        </message>
        <message>
            <source>the link's name is empty</source>
            <translation>リンクの名前が空です</translation>
        </message>
        <message>
            <source>%1 names a folder, not a file</source>
            <translation>%1 はファイルではなくフォルダーを指しています</translation>
        </message>
        <message>
            <source>the link's name %1 holds a folder separator; name the folder as DIR</source>
            <translation>リンクの名前 %1 にフォルダーの区切りが含まれています。フォルダーは DIR として指定してください</translation>
        </message>
        <message>
            <source>the link's name %1 has neither a base name nor a suffix</source>
            <translation>リンクの名前 %1 には基本名も拡張子もありません</translation>
        </message>
        <message>
            <source>%1 is a folder, not a link</source>
            <translation>%1 はリンクではなくフォルダーです</translation>
        </message>
        <message>
            <source>The target %1 is left out: %2</source>
            <translation>ターゲット %1 は除外されました: %2</translation>
        </message>
        <message>
            <source>line %1: the target %2 is left out: %3</source>
            <translation>%1 行目: ターゲット %2 は除外されました: %3</translation>
        </message>
        <message>
            <source>%1 is the name of Quillfen's own file in each folder</source>
            <translation>%1 は各フォルダーにある Quillfen 自身のファイルの名前です</translation>
        </message>
    </context>
    <context>
        <name>Doctor</name>
        <message>
            <source>the folder %1 is missing or cannot be read</source>
            <translation>フォルダー %1 がないか、読み取れません</translation>
        </message>
        <message>
            <source>the folder %1 cannot be written: no link can move and no version be added there</source>
            <translation>フォルダー %1 に書き込めません: リンクを動かすこともバージョンを追加することもできません</translation>
        </message>
        <message>
            <source>the link %1 is missing</source>
            <translation>リンク %1 がありません</translation>
        </message>
        <message>
            <source>%1 is still a plain file, not a link</source>
            <translation>%1 はまだリンクではなく普通のファイルです</translation>
        </message>
        <message>
            <source>%1 is neither a link nor a file</source>
            <translation>%1 はリンクでもファイルでもありません</translation>
        </message>
        <message>
            <source>%1 leads to %2, which is missing</source>
            <translation>%1 は %2 を指していますが、それはありません</translation>
        </message>
        <message>
            <source>%1 leads to another link, %2</source>
            <translation>%1 は別のリンク %2 を指しています</translation>
        </message>
        <message>
            <source>%1 leads to %2, which is no version in its folder</source>
            <translation>%1 は %2 を指していますが、それはそのフォルダーのバージョンではありません</translation>
        </message>
        <message>
            <source>the history %1 cannot be read: %2</source>
            <translation>履歴 %1 を読み取れません: %2</translation>
        </message>
        <message>
            <source>%1 lines of the history %2 are cut short or not Quillfen's</source>
            <translation>履歴 %2 の %1 行が途中で切れているか、Quillfen のものではありません</translation>
        </message>
        <message>
            <source>%1 may have changed since it was recorded</source>
            <translation>%1 は記録してから変わったかもしれません</translation>
        </message>
        <message>
            <source>%1 is a temporary that an interrupted Quillfen left</source>
            <translation>%1 は中断された Quillfen が残した一時ファイルです</translation>
        </message>
        <message>
            <source>no version of %1 can be moved to the trash: %2</source>
            <translation>%1 のバージョンをゴミ箱に移せません: %2</translation>
        </message>
        <message>
            <source>%1 claims a move to the trash that never finished</source>
            <translation>%1 は終わらなかったゴミ箱への移動の記録です</translation>
        </message>
    </context>
    <context>
        <name>ExeFile</name>
        <message>
            <source>Rename</source>
            <translation>名前の変更</translation>
        </message>
        <message>
            <source>exe file</source>
            <translation>実行ファイル</translation>
        </message>
        <message>
            <source>to Link</source>
            <translation>リンク化</translation>
        </message>
        <message>
            <source>Move to Trash</source>
            <translation>ゴミ箱に移す</translation>
        </message>
        <message>
            <source>Born %1</source>
            <translation>作成 %1</translation>
        </message>
        <message>
            <source>Size %1</source>
            <translation>サイズ %1</translation>
        </message>
        <message>
            <source>%1. Rename it all the same?</source>
            <translation>%1。それでも名前を変更しますか?</translation>
        </message>
        <message>
            <source>kept</source>
            <translation>保持</translation>
        </message>
        <message>
            <source>Kept by you: no clean-up moves it to the trash</source>
            <translation>あなたが保持しています: 整理してもゴミ箱に移されません</translation>
        </message>
        <message>
            <source>Don't Keep</source>
            <translation>保持しない</translation>
        </message>
        <message>
            <source>Keep</source>
            <translation>保持する</translation>
        </message>
        <message>
            <source>changed?</source>
            <translation>変更?</translation>
        </message>
        <message>
            <source>Its content may have changed since it was recorded: it is checked before it is picked</source>
            <translation>記録してから内容が変わったかもしれません: 選ぶ前に確かめます</translation>
        </message>
    </context>
    <context>
        <name>ExeFiles</name>
        <message>
            <source>A link to %1, not a version of %2: it cannot be picked</source>
            <translation>%1 へのリンクで、%2 のバージョンではありません。選択できません</translation>
        </message>
        <message>
            <source>Space or Enter points the link to this version; the arrow keys only move between versions</source>
            <translation>スペースキーか Enter キーでリンクをこのバージョンに向けます。矢印キーはバージョン間を移動するだけです</translation>
        </message>
        <message>
            <source>%1 did not exist: it was made, leading to %2</source>
            <translation>%1 がなかったので、%2 を指すように作りました</translation>
        </message>
        <message>
            <source>%1 led to %2, which is gone: it leads to %3 now</source>
            <translation>%1 が指していた %2 はなくなりました。今は %3 を指しています</translation>
        </message>
        <message>
            <source>Changed Version</source>
            <translation>変更されたバージョン</translation>
        </message>
        <message>
            <source>%1.

Pick it all the same?</source>
            <translation>%1。

それでも選びますか?</translation>
        </message>
        <message>
            <source>Unreadable Folder State</source>
            <translation>読み取れないフォルダーの状態</translation>
        </message>
    </context>
    <context>
        <name>FolderState</name>
        <message>
            <source>the folder's state %1 %2</source>
            <translation>フォルダーの状態 %1 は%2</translation>
        </message>
        <message>
            <source>is not a regular file</source>
            <translation>通常のファイルではありません</translation>
        </message>
        <message>
            <source>cannot be read: %1</source>
            <translation>読み取れません: %1</translation>
        </message>
        <message>
            <source>is damaged: %1 at byte %2</source>
            <translation>壊れています: %2 バイト目で %1</translation>
        </message>
        <message>
            <source>is not Quillfen's</source>
            <translation>Quillfen のものではありません</translation>
        </message>
        <message>
            <source>has the format %1, which this Quillfen does not know</source>
            <translation>この Quillfen の知らない形式 %1 です</translation>
        </message>
        <message>
            <source>%1; it is left as it is: mend or remove it</source>
            <translation>%1。そのままにしてあります: 直すか削除してください</translation>
        </message>
        <message>
            <source>Could not write the folder's state %1: %2</source>
            <translation>フォルダーの状態 %1 を書き込めませんでした: %2</translation>
        </message>
        <message>
            <source>is larger than %1 MiB, more than a state of Quillfen's may be</source>
            <translation>は %1 MiB を超えています。Quillfen の状態ファイルはそれより大きくなりません</translation>
        </message>
        <message>
            <source>Could not write the folder's state %1: it would be larger than %2 MiB</source>
            <translation>フォルダーの状態 %1 を書き込めませんでした: %2 MiB を超えてしまいます</translation>
        </message>
        <message>
            <source>is damaged: the key "%1" is given twice</source>
            <translation>は壊れています: キー「%1」が二度あります</translation>
        </message>
        <message>
            <source>is damaged: %1 is not what Quillfen writes there</source>
            <translation>は壊れています: %1 は Quillfen がそこに書く形ではありません</translation>
        </message>
    </context>
    <context>
        <name>FolderWait</name>
        <message>
            <source>Cancelled: nothing was changed</source>
            <translation>キャンセルしました: 何も変更していません</translation>
        </message>
        <message>
            <source>Waiting for another Quillfen, which is changing %1…</source>
            <translation>%1 を変更中の別の Quillfen を待っています…</translation>
        </message>
        <message>
            <source>Waiting for %1, which is changing %2…</source>
            <translation>%2 を変更中の %1 を待っています…</translation>
        </message>
    </context>
    <context>
        <name>History</name>
        <message>
            <source>another process kept it locked</source>
            <translation>別のプロセスがロックしたままでした</translation>
        </message>
    </context>
    <context>
        <name>SafeFs</name>
        <message>
            <source>Windows lets this user make links only in Developer Mode or with the privilege to create symbolic links</source>
            <translation>このユーザーが Windows でリンクを作れるのは、開発者モードのときか、シンボリックリンク作成の特権があるときだけです</translation>
        </message>
        <message>
            <source>it is not a regular file</source>
            <translation>通常のファイルではありません</translation>
        </message>
        <message>
            <source>this drive has no recycle bin, where the file would be deleted for good</source>
            <translation>このドライブにはゴミ箱がなく、ファイルは完全に削除されてしまいます</translation>
        </message>
        <message>
            <source>%1, process %2</source>
            <translation>%1（プロセス %2）</translation>
        </message>
        <message>
            <source>the folder cannot be resolved</source>
            <translation>フォルダーを解決できません</translation>
        </message>
        <message>
            <source>the trash %1 cannot be made or written</source>
            <translation>ゴミ箱 %1 を作成することも書き込むこともできません</translation>
        </message>
        <message>
            <source>no trash can be had on the folder's file system (%1)</source>
            <translation>フォルダーのファイルシステム（%1）にゴミ箱を用意できません</translation>
        </message>
    </context>
    <context>
        <name>SwitchCheck</name>
        <message>
            <source>the check %1 could not be started: %2</source>
            <translation>確認 %1 を開始できませんでした: %2</translation>
        </message>
        <message>
            <source>the check %1 did not finish within %2 seconds</source>
            <translation>確認 %1 が %2 秒以内に終わりませんでした</translation>
        </message>
        <message>
            <source>the check %1 was ended by a signal</source>
            <translation>確認 %1 はシグナルで終了しました</translation>
        </message>
        <message>
            <source>the check %1 exited with status %2</source>
            <translation>確認 %1 は終了ステータス %2 で終わりました</translation>
        </message>
        <message>
            <source>%1: %2 was pointed back to %3</source>
            <translation>%1: %2 を %3 に戻しました</translation>
        </message>
        <message>
            <source>%1, and %2 was not pointed back: %3</source>
            <translation>%1。%2 は戻していません: %3</translation>
        </message>
    </context>
    <context>
        <name>VersionActions</name>
        <message>
            <source>The change was made, but the history %1 could not be written: %2</source>
            <translation>変更しましたが、履歴 %1 に書き込めませんでした: %2</translation>
        </message>
        <message>
            <source>Could not point %1 to %2: %3</source>
            <translation>%1 を %2 に向けられませんでした: %3</translation>
        </message>
        <message>
            <source>%1 is no longer a plain file; nothing was changed</source>
            <translation>%1 は通常のファイルではなくなっていたため、何も変更しませんでした</translation>
        </message>
        <message>
            <source>Could not make %1 a link: %2</source>
            <translation>%1 をリンク化できませんでした: %2</translation>
        </message>
        <message>
            <source>Could not rename %1 to %2: %3</source>
            <translation>%1 を %2 に名前変更できませんでした: %3</translation>
        </message>
        <message>
            <source>a name cannot be empty, "." or "..", or contain "/"</source>
            <translation>名前は空、「.」、「..」にできず、「/」を含められません</translation>
        </message>
        <message>
            <source>the name is taken</source>
            <translation>その名前は既に使われています</translation>
        </message>
        <message>
            <source>Could not read the history %1: %2</source>
            <translation>履歴 %1 を読み取れませんでした: %2</translation>
        </message>
        <message>
            <source>No earlier version of %1 is recorded: there is nothing to go back to</source>
            <translation>%1 の以前のバージョンは記録されていないため、戻れません</translation>
        </message>
        <message>
            <source>%1, the version before the latest change of %2, is gone</source>
            <translation>%2 の最後の変更の前のバージョン %1 がありません</translation>
        </message>
        <message>
            <source>Could not add %1: %2</source>
            <translation>%1 を追加できませんでした: %2</translation>
        </message>
        <message>
            <source>there is no such file</source>
            <translation>そのようなファイルはありません</translation>
        </message>
        <message>
            <source>it is not a file</source>
            <translation>ファイルではありません</translation>
        </message>
        <message>
            <source>%1 is already a version of %2, as %3</source>
            <translation>%1 は既に %2 のバージョン %3 です</translation>
        </message>
        <message>
            <source>%1 is not a version of %2; nothing was moved</source>
            <translation>%1 は %2 のバージョンではないため、何も移しませんでした</translation>
        </message>
        <message>
            <source>%1 is the version in use; it stays where it is</source>
            <translation>%1 は使用中のバージョンなので、移しません</translation>
        </message>
        <message>
            <source>%1 changed since the listing; nothing was moved</source>
            <translation>%1 は一覧の後に変更されたため、何も移しませんでした</translation>
        </message>
        <message>
            <source>Could not move %1 to the trash (%2); it stays where it is</source>
            <translation>%1 をゴミ箱に移せませんでした（%2）。元の場所に残っています</translation>
        </message>
        <message>
            <source>Another Quillfen process is changing %1 and did not finish within %2 seconds; nothing was changed. Try again.</source>
            <translation>別の Quillfen プロセスが %1 を変更中で、%2 秒以内に終わりませんでした。何も変更していません。もう一度お試しください。</translation>
        </message>
        <message>
            <source>Could not lock %1: %2; nothing was changed</source>
            <translation>%1 をロックできませんでした: %2。何も変更していません</translation>
        </message>
        <message>
            <source>%1 is not a version of %2: it is not in %3</source>
            <translation>%1 は %2 のバージョンではありません: %3 の中にありません</translation>
        </message>
        <message>
            <source>%1 is not a version of %2: there is no such file now (another program may have removed or renamed it)</source>
            <translation>%1 は %2 のバージョンではありません: そのファイルは今ありません（別のプログラムが削除したか名前を変えた可能性があります）</translation>
        </message>
        <message>
            <source>%1 is not a version of %2: it is a link to %3</source>
            <translation>%1 は %2 のバージョンではありません: %3 へのリンクです</translation>
        </message>
        <message>
            <source>%1 is not a version of %2</source>
            <translation>%1 は %2 のバージョンではありません</translation>
        </message>
        <message>
            <source>%1 is a link already; nothing was changed</source>
            <translation>%1 はすでにリンクです。何も変更していません</translation>
        </message>
        <message>
            <source>%1 is no longer a link; nothing was changed</source>
            <translation>%1 はもうリンクではありません。何も変更していません</translation>
        </message>
        <message>
            <source>the link could not follow the new name, so the version keeps its old one (%1)</source>
            <translation>リンクが新しい名前に追従できなかったため、バージョンは元の名前のままです（%1）</translation>
        </message>
        <message>
            <source>the link could not follow the new name (%1), and the version could not get its old name back (%2): %3 leads nowhere until it is pointed to %4</source>
            <translation>リンクが新しい名前に追従できず（%1）、バージョンを元の名前に戻せませんでした（%2）。%3 は %4 を指すようにするまでどこにも繋がりません</translation>
        </message>
        <message>
            <source>The history names %1 as the version before the latest change of %2, but it is not a version of %2 now; nothing was changed</source>
            <translation>履歴は %2 の最後の変更前のバージョンとして %1 を示していますが、今は %2 のバージョンではありません。何も変更していません</translation>
        </message>
        <message>
            <source>There is no %1 in %2: nothing to move</source>
            <translation>%2 に %1 はありません。移すものはありません</translation>
        </message>
        <message>
            <source>it is the version in use</source>
            <translation>使用中のバージョンです</translation>
        </message>
        <message>
            <source>the link reaches it through %1</source>
            <translation>リンクが %1 を経由して指しています</translation>
        </message>
        <message>
            <source>Back to Previous Version returns to it</source>
            <translation>「前のバージョンに戻す」の戻り先です</translation>
        </message>
        <message>
            <source> and end with .%1</source>
            <translation>、.%1 で終わる</translation>
        </message>
        <message>
            <source>Cancelled: nothing was changed</source>
            <translation>取り消しました: 何も変更していません</translation>
        </message>
        <message>
            <source>Cancelled: %1 was not added</source>
            <translation>取り消しました: %1 は追加していません</translation>
        </message>
        <message>
            <source>Renaming %1 to %2 takes it out of the list of %3's versions, which begin with %4%5</source>
            <translation>%1 の名前を %2 に変えると、%3 のバージョンの一覧から外れます（バージョンは %4 で始まり%5もの）</translation>
        </message>
        <message>
            <source>%1 in %2 had a name of Quillfen's temporaries and no other name: moved to the trash</source>
            <translation>%2 の %1 は Quillfen の一時ファイルの名前で、ほかの名前がありませんでした: ゴミ箱に移動しました</translation>
        </message>
        <message>
            <source>%1 and %2 are one file, left so by an interrupted Quillfen; it could not be made a link: %3</source>
            <translation>%1 と %2 は中断された Quillfen が残した同じファイルです。リンクにできませんでした: %3</translation>
        </message>
        <message>
            <source>%1 was being set aside as %2 when a Quillfen was interrupted: it is a link to %2 now</source>
            <translation>Quillfen が中断されたとき %1 は %2 として退避されるところでした: 現在は %2 へのリンクです</translation>
        </message>
        <message>
            <source>%1 was the second name of %2, left by a rename that a Quillfen did not finish: removed, the version keeps the name %2</source>
            <translation>%1 は Quillfen が完了しなかった名前変更で残った %2 の別名でした: 削除しました。バージョンの名前は %2 のままです</translation>
        </message>
        <message>
            <source>%1 cannot be set aside: its name with a date would be longer than a file name may be; nothing was changed</source>
            <translation>%1 は退避できません: 日付付きの名前がファイル名の長さの上限を超えます。何も変更されていません</translation>
        </message>
        <message>
            <source>Could not rename %1 to %2: names of this form belong to Quillfen's own temporary files</source>
            <translation>%1 を %2 に名前変更できませんでした: この形式の名前は Quillfen 自身の一時ファイル用です</translation>
        </message>
        <message>
            <source>Could not add %1: a dated name for %2 would be longer than a file name may be</source>
            <translation>%1 を追加できませんでした: %2 の日付付きの名前がファイル名の長さの上限を超えます</translation>
        </message>
        <message>
            <source>%1 stays: %2</source>
            <translation>%1 は残します: %2</translation>
        </message>
        <message>
            <source>%1 is no longer marked as kept: %2</source>
            <translation>%1 の保持の印が外れました: %2</translation>
        </message>
        <message>
            <source>kept by you</source>
            <translation>あなたが保持しています</translation>
        </message>
        <message>
            <source>%1 still follows its newest version: %2</source>
            <translation>%1 はまだ最新のバージョンに追従しています: %2</translation>
        </message>
        <message>
            <source>%1 is a plain file: make it a link first (to Link); nothing was changed</source>
            <translation>%1 は普通のファイルです: 先にリンクにしてください（リンク化）。何も変更していません</translation>
        </message>
        <message>
            <source>%1 follows its newest version already</source>
            <translation>%1 はすでに最新のバージョンに追従しています</translation>
        </message>
        <message>
            <source>%1 is held already: it does not follow its newest version</source>
            <translation>%1 はすでに固定されています: 最新のバージョンに追従しません</translation>
        </message>
        <message>
            <source>%1 is kept already</source>
            <translation>%1 はすでに保持しています</translation>
        </message>
        <message>
            <source>%1 is not kept</source>
            <translation>%1 は保持していません</translation>
        </message>
        <message>
            <source>%1 cannot be read to check it against its record; nothing was changed</source>
            <translation>%1 を記録と照らし合わせるために読み取れません。何も変更していません</translation>
        </message>
        <message>
            <source>%1 changed since it was recorded: its SHA-256 was %2 and is %3 now; nothing was changed</source>
            <translation>%1 は記録してから変わりました: SHA-256 は %2 でしたが、今は %3 です。何も変更していません</translation>
        </message>
        <message>
            <source>%1 was added, but its content could not be recorded: %2</source>
            <translation>%1 を追加しましたが、内容を記録できませんでした: %2</translation>
        </message>
        <message>
            <source>it cannot be read</source>
            <translation>読み取れません</translation>
        </message>
        <message>
            <source>%1 could not be read whole, or changed while it was read</source>
            <translation>%1 を最後まで読み取れないか、読み取り中に変わりました</translation>
        </message>
        <message>
            <source>Every version of %1 named is recorded already</source>
            <translation>指定した %1 のバージョンはすべて記録済みです</translation>
        </message>
        <message>
            <source>%1 changed since it was recorded</source>
            <translation>%1 は記録してから変わりました</translation>
        </message>
        <message>
            <source>Could not run %1: %2</source>
            <translation>%1 を実行できませんでした: %2</translation>
        </message>
        <message>
            <source>it was changed meanwhile, and leads to %1 now</source>
            <translation>その間に変更され、今は %1 を指しています</translation>
        </message>
        <message>
            <source>it led nowhere before</source>
            <translation>以前はどこも指していませんでした</translation>
        </message>
        <message>
            <source>%1 is no longer one of its versions</source>
            <translation>%1 はもうそのバージョンではありません</translation>
        </message>
        <message>
            <source>Could not add %1: the version of the same content was renamed or removed meanwhile; nothing was added. Try again.</source>
            <translation>%1 を追加できませんでした: 同じ内容のバージョンがその間に名前を変えられたか削除されました。何も追加していません。もう一度お試しください。</translation>
        </message>
        <message>
            <source>%1 cannot be opened: %2; nothing was changed</source>
            <translation>%1 を開けません: %2。何も変更していません</translation>
        </message>
        <message>
            <source>%1 was written to while it was checked against its record; nothing was changed</source>
            <translation>%1 は記録と照合している間に書き込まれました。何も変更していません</translation>
        </message>
        <message>
            <source>%1 was replaced or written to after it was checked; nothing was changed</source>
            <translation>%1 は確認の後に置き換えられたか書き込まれました。何も変更していません</translation>
        </message>
        <message>
            <source>%1 was replaced or written to while the link was pointed to it; the link leads to %2 again</source>
            <translation>リンクを %1 に向けている間に %1 が置き換えられたか書き込まれました。リンクは再び %2 を指しています</translation>
        </message>
        <message>
            <source>%1 was replaced or written to while the link was pointed to it, and the link could not be pointed back</source>
            <translation>リンクを %1 に向けている間に %1 が置き換えられたか書き込まれ、リンクを戻せませんでした</translation>
        </message>
        <message>
            <source>%1; nothing that relies on its keep marks and records was done</source>
            <translation>%1。保持の印と記録に頼る操作は何も行っていません</translation>
        </message>
        <message>
            <source>%1 changed while it was read</source>
            <translation>%1 は読み取り中に変わりました</translation>
        </message>
        <message>
            <source>%1 was replaced or written to after it was checked; it was not run</source>
            <translation>%1 は確認の後に置き換えられたか書き込まれました。実行していません</translation>
        </message>
        <message>
            <source>The name %1 could not be removed, so the version has two names: %2</source>
            <translation>名前 %1 を削除できなかったため、バージョンに名前が二つあります: %2</translation>
        </message>
        <message>
            <source>The old name %1 could not be removed, so the version has two names: %2</source>
            <translation>古い名前 %1 を削除できなかったため、バージョンに名前が二つあります: %2</translation>
        </message>
    </context>
    <context>
        <name>VersionEntry</name>
        <message>
            <source>%1 bytes</source>
            <translation>%1 バイト</translation>
        </message>
    </context>
</TS>

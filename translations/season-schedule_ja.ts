<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>FailureMessage</name>
    <message>
        <source>Error %1</source>
        <translation>エラー %1</translation>
    </message>
    <message>
        <source>Keep the program in a folder you can write to, or make this folder writable.</source>
        <translation>書き込みできるフォルダーにプログラムを置くか、このフォルダーを書き込みできるようにしてください。</translation>
    </message>
    <message>
        <source>Cannot save the window&apos;s place in the file &quot;%1&quot;: %2.
</source>
        <translation>ウィンドウの位置をファイル「%1」に保存できません（%2）。
</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a plain file: a folder, a pipe or a device stands in its place.
Remove it, and put a plain text file there if it is the schedule.</source>
        <translation>「%1」は通常のファイルではありません（フォルダー、パイプ、デバイスなどが置かれています）。
これを削除してください。予定表の場合は、代わりにテキストファイルを置いてください。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is larger than %2, the most this program reads; a full schedule of 366 entries is far smaller.
Check that it is the right file, and remove what does not belong in it.</source>
        <translation>ファイル「%1」は、このプログラムが読み込める上限の %2 を超えています。366 件そろった予定表でも、これよりはるかに小さくなります。
正しいファイルかどうか確認し、予定表に関係のない内容を削除してください。</translation>
    </message>
    <message>
        <source>The schedule file &quot;%1&quot; holds more than %2 entries.
A comma outside double quotes splits a line into two entries: put an entry that holds a comma in double quotes, like &quot;7/24 Game 1, Sapporo&quot;, and remove extra lines.</source>
        <translation>予定表ファイル「%1」の項目が %2 件を超えています。
ダブルクォーテーションで囲まれていないカンマがあると、1 行が 2 つの項目に分かれます。カンマを含む項目は &quot;7/24 第1戦, 札幌&quot; のようにダブルクォーテーションで囲み、余分な行を削除してください。</translation>
    </message>
    <message>
        <source>Cannot find the schedule file &quot;%1&quot;.
Put nittei.txt in the program&apos;s folder &quot;%2&quot; (not the current folder), then start the program again.</source>
        <translation>予定表ファイル「%1」が見つかりません。
nittei.txt をプログラムのフォルダー「%2」（現在のフォルダーではありません）に置いてから、もう一度起動してください。</translation>
    </message>
    <message>
        <source>There is not enough memory.
Close other programs, then start this one again.</source>
        <translation>メモリが不足しています。
ほかのプログラムを終了してから、もう一度起動してください。</translation>
    </message>
    <message>
        <source>Something went wrong that the program did not expect: %1.
Start the program again. If it happens again, please report it.</source>
        <translation>予期しないエラーが発生しました（%1）。
もう一度起動してください。繰り返し発生する場合はご報告ください。</translation>
    </message>
    <message>
        <source>Free some space on the disk; the place is saved whenever the window closes.</source>
        <translation>ディスクの空き容量を増やしてください。位置はウィンドウを閉じるたびに保存されます。</translation>
    </message>
    <message>
        <source>The disk is read-only: keep the program in a folder on a disk you can write to.</source>
        <translation>ディスクが読み取り専用です。書き込みできるディスクのフォルダーにプログラムを置いてください。</translation>
    </message>
    <message>
        <source>The window&apos;s place was not saved; it opens where it was last saved.</source>
        <translation>ウィンドウの位置は保存されませんでした。次回は前回保存された位置に開きます。</translation>
    </message>
    <message>
        <source>Cannot save the window&apos;s place in the file &quot;%1&quot;: another user owns it, and in this shared folder only its owner may replace it.
</source>
        <translation>ウィンドウの位置をファイル「%1」に保存できません。このファイルはほかのユーザーのもので、この共有フォルダーでは所有者しか置き換えられません。
</translation>
    </message>
    <message>
        <source>Ask its owner to remove it, or keep the program in a folder of your own.</source>
        <translation>所有者に削除してもらうか、自分のフォルダーにプログラムを置いてください。</translation>
    </message>
    <message>
        <source>Cannot read the file &quot;%1&quot; as %2: the system has no converter for it (%3).
Save the file as UTF-8 instead.</source>
        <translation>ファイル「%1」を %2 として読み込めません。このシステムにはその変換機能がありません（%3）。
ファイルを UTF-8 で保存し直してください。</translation>
    </message>
    <message>
        <source>The folder&apos;s path is too long for the system: move the program to a folder with a shorter path.</source>
        <translation>フォルダーのパスがシステムの上限を超えています。パスの短いフォルダーにプログラムを移してください。</translation>
    </message>
    <message>
        <source>Check that your user may read it, or copy its text into a new file.</source>
        <translation>このファイルを読み込む権限があるか確認するか、内容を新しいファイルにコピーしてください。</translation>
    </message>
    <message>
        <source>Check the disk the file is on, or copy the file&apos;s text into a new file.</source>
        <translation>ファイルのあるディスクを確認するか、内容を新しいファイルにコピーしてください。</translation>
    </message>
    <message>
        <source>Check the disk the folder is on; the place is saved whenever the window closes.</source>
        <translation>フォルダーのあるディスクを確認してください。位置はウィンドウを閉じるたびに保存されます。</translation>
    </message>
    <message>
        <source>The program&apos;s folder &quot;%1&quot; was removed while the window was open, and with it the schedule and the window&apos;s place.
Put the program and nittei.txt in a folder again, then start the program there.</source>
        <translation>ウィンドウを開いている間に、プログラムのフォルダー「%1」が削除されました。予定表とウィンドウの位置も一緒に削除されています。
プログラムと nittei.txt をもう一度フォルダーに置き、そこからプログラムを起動してください。</translation>
    </message>
    <message>
        <source>Cannot read the file &quot;%1&quot;: %2.
</source>
        <translation>ファイル「%1」を読み込めません（%2）。
</translation>
    </message>
    <message>
        <source>Remove the link, or make it lead to a file in a folder that exists; the place is then saved.</source>
        <translation>このリンクを削除するか、存在するフォルダーのファイルを指すように直してください。位置はその後保存されます。</translation>
    </message>
    <message>
        <source>The disk reported an error: copy what you need from it soon, and check it (or the network or device it is on).</source>
        <translation>ディスクがエラーを報告しました。必要なものは早めにコピーし、ディスク（またはそれがあるネットワークや装置）を確認してください。</translation>
    </message>
    <message>
        <source>The system holds this name for something mounted on it: ask whoever mounted it there to unmount it, or keep the program in another folder.</source>
        <translation>この名前には、システムが何かをマウントしています。マウントした人にマウントを解除してもらうか、プログラムを別のフォルダーに置いてください。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a symbolic link that another user made.</source>
        <translation>「%1」は、ほかのユーザーが作ったシンボリックリンクです。</translation>
    </message>
    <message>
        <source>The way to &quot;%1&quot; goes through a symbolic link that another user made: &quot;%2&quot;.</source>
        <translation>「%1」へのたどり道に、ほかのユーザーが作ったシンボリックリンク「%2」があります。</translation>
    </message>
    <message>
        <source>The program follows only your own links (and the system&apos;s), so that no one else can aim it at a file of yours: it neither reads nor saves through this one.</source>
        <translation>ほかの人があなたのファイルを狙えないよう、このプログラムはあなた自身（とシステム）のリンクだけをたどります。このリンクを通しては読み込みも保存もしません。</translation>
    </message>
    <message>
        <source>To show the schedule it leads to, put a copy of that file in place of &quot;%1&quot; (a copy does not follow later changes to the original: copy it again after each), or ask the link&apos;s owner to put the file itself there.</source>
        <translation>リンク先の予定表を表示するには、そのファイルのコピーを「%1」の代わりに置いてください（コピーは元のファイルのその後の変更に追従しないので、変更のたびにコピーし直してください）。または、リンクの持ち主にファイルそのものをそこに置くよう頼んでください。</translation>
    </message>
    <message>
        <source>Remove &quot;%1&quot;: the program then makes a new ichi.txt there by itself.</source>
        <translation>「%1」を削除してください。ichi.txt はプログラムがそこに自分で新しく作ります。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a symbolic link that cannot be followed: %2.</source>
        <translation>「%1」はたどれないシンボリックリンクです（%2）。</translation>
    </message>
    <message>
        <source>The way breaks at the link &quot;%1&quot;.</source>
        <translation>リンク「%1」の先でたどれなくなっています。</translation>
    </message>
    <message>
        <source>Remove the link and put the schedule file itself in its place, or make the link lead to the schedule file.</source>
        <translation>リンクを削除してその場所に予定表ファイルそのものを置くか、リンクが予定表ファイルを指すようにしてください。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is UTF-16 text damaged at line %2: a byte was lost or added there, so that everything after it would show as other characters.
Put an undamaged copy of the file in its place, or open it in a text editor, mend that line and save the file as UTF-8 under this name; then start the program again.</source>
        <translation>ファイル「%1」は %2 行目で壊れた UTF-16 のテキストです。そこで 1 バイトが欠けたか余分に入ったため、その後がすべて別の文字として表示されてしまいます。
壊れていない写しをこの場所に置くか、テキストエディターで開いてその行を直し、この名前のまま UTF-8 で保存してから、もう一度起動してください。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; reads as Chinese or Korean text from line %2 on, in an encoding of those languages, not as a Japanese schedule.
Check that it is the right file. If it is, open it in a text editor and save it as UTF-8 under this name, then start the program again.</source>
        <translation>ファイル「%1」は %2 行目以降、日本語の予定表ではなく、中国語か韓国語の文字コードで書かれたテキストとして読めます。
正しいファイルか確かめてください。正しければ、テキストエディターで開き、この名前のまま UTF-8 で保存してから、もう一度起動してください。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is not text the program can read: from line %2 on, it reads as no Japanese text in UTF-8, Shift_JIS, EUC-JP, ISO-2022-JP, UTF-7 or UTF-16, the encodings it tells apart. It may be a word processor&apos;s document, or text in another encoding.
Open it in a text editor and save it as plain text in UTF-8 under this name, then start the program again.</source>
        <translation>ファイル「%1」は、このプログラムが読めるテキストではありません。%2 行目以降が、このプログラムが判別できる文字コード（UTF-8、Shift_JIS、EUC-JP、ISO-2022-JP、UTF-7、UTF-16）のどれでも日本語のテキストとして読めません。ワープロの文書か、別の文字コードのテキストかもしれません。
テキストエディターで開き、この名前のまま UTF-8 のテキストとして保存してから、もう一度起動してください。</translation>
    </message>
</context>
<context>
    <name>Fonts</name>
    <message>
        <source>season-schedule: no installed font covers Japanese, so Japanese text shows as empty boxes. Install one, for example with: sudo apt-get install fonts-ipafont-gothic</source>
        <translation>season-schedule: 日本語を表示できるフォントがインストールされていないため、日本語が空白の四角で表示されます。次のコマンドなどでインストールしてください: sudo apt-get install fonts-ipafont-gothic</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>Double-click or press F5 to refresh.</source>
        <translation>ダブルクリックするか F5 キーを押すと、最新の情報に更新します。</translation>
    </message>
    <message>
        <source>No program to open the schedule file &quot;%1&quot; was found.
Open it with a text editor of your choice; double-click today&apos;s entry or press F5 after saving it.</source>
        <translation>予定表ファイル「%1」を開くプログラムが見つかりません。
お使いのテキストエディターで開いてください。保存したら、今日の予定をダブルクリックするか F5 キーを押してください。</translation>
    </message>
    <message>
        <source>No entry for today</source>
        <extracomment>What a screen reader says of today&apos;s entry when the schedule has nothing for today.</extracomment>
        <translation>今日の予定はありません</translation>
    </message>
</context>
<context>
    <name>Form1LabelAccessible</name>
    <message>
        <source>Refresh</source>
        <translation>最新の情報に更新</translation>
    </message>
    <message>
        <source>Saves the window&apos;s place, reads the schedule again and shows today&apos;s entry</source>
        <translation>ウィンドウの位置を保存し、予定表を読み込み直して今日の予定を表示します</translation>
    </message>
    <message>
        <source>en</source>
        <extracomment>The language tag (BCP 47) of this translation; a screen reader is told it to choose a voice.</extracomment>
        <translation>ja</translation>
    </message>
</context>
<context>
    <name>WindowMenu</name>
    <message>
        <source>&amp;Refresh</source>
        <extracomment>Menu item (R is its access key): read the schedule file again and show today&apos;s entry.</extracomment>
        <translation>最新の情報に更新(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Open the schedule file</source>
        <extracomment>Menu item (O is its access key): open nittei.txt in the user&apos;s text editor.</extracomment>
        <translation>予定表ファイルを開く(&amp;O)</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>SourceView</name>
    <message>
        <location filename="../display_view.cc" line="124"/>
        <source>Open a picture (Ctrl+O) or drop one here</source>
        <translation>Откройте картинку (Ctrl+O) или перетащите её сюда</translation>
    </message>
</context>
<context>
    <name>pagebits::studio::StudioWindow</name>
    <message>
        <location filename="../studio_window.cc" line="201"/>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="202"/>
        <source>&amp;Open...</source>
        <translation>&amp;Открыть...</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="204"/>
        <source>Open one picture, several pictures as frames, or an animated GIF</source>
        <translation>Открыть одну картинку, несколько картинок как кадры или анимированный GIF</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="205"/>
        <source>Open &amp;Recent</source>
        <translation>&amp;Недавние</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="206"/>
        <source>&amp;Save...</source>
        <translation>&amp;Сохранить...</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="208"/>
        <source>Write the chosen format to a file, or the sketch folder</source>
        <translation>Записать выбранный формат в файл или папку скетча</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="209"/>
        <source>&amp;Copy Code</source>
        <translation>&amp;Копировать код</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="211"/>
        <source>Copy the generated text to the clipboard</source>
        <translation>Скопировать созданный текст в буфер обмена</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="213"/>
        <source>&amp;Quit</source>
        <translation>&amp;Выход</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="224"/>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="233"/>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="234"/>
        <source>&amp;Keyboard Shortcuts</source>
        <translation>&amp;Сочетания клавиш</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="236"/>
        <source>&amp;About pagebits studio</source>
        <translation>&amp;О программе pagebits studio</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="241"/>
        <source>&lt;table&gt;&lt;tr&gt;&lt;td&gt;Ctrl+O&lt;/td&gt;&lt;td&gt;Open pictures&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Ctrl+S&lt;/td&gt;&lt;td&gt;Save&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Ctrl+Shift+C&lt;/td&gt;&lt;td&gt;Copy the code&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Ctrl+Q&lt;/td&gt;&lt;td&gt;Quit&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Alt+underlined letter&lt;/td&gt;&lt;td&gt;Go to that option&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Up, Down&lt;/td&gt;&lt;td&gt;Choose in a list, or change a number&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Tab, Shift+Tab&lt;/td&gt;&lt;td&gt;Next or previous control&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</source>
        <translation>&lt;table&gt;&lt;tr&gt;&lt;td&gt;Ctrl+O&lt;/td&gt;&lt;td&gt;Открыть картинки&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Ctrl+S&lt;/td&gt;&lt;td&gt;Сохранить&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Ctrl+Shift+C&lt;/td&gt;&lt;td&gt;Скопировать код&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Ctrl+Q&lt;/td&gt;&lt;td&gt;Выйти&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Alt+подчёркнутая буква&lt;/td&gt;&lt;td&gt;Перейти к этому параметру&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Вверх, Вниз&lt;/td&gt;&lt;td&gt;Выбрать в списке или изменить число&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Tab, Shift+Tab&lt;/td&gt;&lt;td&gt;Следующий или предыдущий элемент&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="253"/>
        <source>&lt;p&gt;&lt;b&gt;pagebits studio %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Turns pictures into bitmaps for small monochrome displays, and shows them as the display will.&lt;/p&gt;&lt;p&gt;Released under the MIT licence.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;pagebits studio %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Превращает картинки в битовые карты для небольших монохромных дисплеев и показывает их так, как покажет дисплей.&lt;/p&gt;&lt;p&gt;Распространяется по лицензии MIT.&lt;/p&gt;</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="259"/>
        <source>Keyboard Shortcuts</source>
        <translation>Сочетания клавиш</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="261"/>
        <source>About pagebits studio</source>
        <translation>О программе pagebits studio</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="278"/>
        <source>Picture</source>
        <translation>Картинка</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="281"/>
        <source>The picture as loaded, fitted to this pane; drop a picture file here to open it</source>
        <translation>Картинка как она загружена, вписанная в эту панель; перетащите сюда файл, чтобы открыть его</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="282"/>
        <location filename="../studio_window.cc" line="659"/>
        <source>No picture</source>
        <translation>Нет картинки</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="289"/>
        <source>Display</source>
        <translation>Дисплей</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="293"/>
        <source>Exactly the bits that are written, drawn as the display shows them</source>
        <translation>Ровно те биты, что будут записаны, в том виде, как их покажет дисплей</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="302"/>
        <source>Fit</source>
        <translation>Вписать</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="303"/>
        <source>%1x</source>
        <translation>%1x</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="304"/>
        <source>Each display pixel drawn as this many screen pixels, or as many as fit</source>
        <translation>Каждый пиксель дисплея рисуется столькими пикселями экрана или сколько поместится</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="307"/>
        <source>As the display&apos;s panel</source>
        <translation>Как панель дисплея</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="308"/>
        <source>White on black OLED</source>
        <translation>Белый OLED на чёрном</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="309"/>
        <source>Blue OLED</source>
        <translation>Синий OLED</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="310"/>
        <source>Yellow and blue OLED</source>
        <translation>Жёлто-синий OLED</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="311"/>
        <source>Black on green LCD</source>
        <translation>Чёрный на зелёном LCD</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="314"/>
        <source>&amp;Grid</source>
        <translation>&amp;Сетка</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="316"/>
        <source>Lines between the display&apos;s pixels, from 3x zoom</source>
        <translation>Линии между пикселями дисплея, начиная с масштаба 3x</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="317"/>
        <source>&amp;Zoom:</source>
        <translation>&amp;Масштаб:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="319"/>
        <source>&amp;Look:</source>
        <translation>&amp;Вид:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="335"/>
        <source>Frames</source>
        <translation>Кадры</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="339"/>
        <location filename="../studio_window.cc" line="716"/>
        <location filename="../studio_window.cc" line="942"/>
        <source>&amp;Play</source>
        <translation>П&amp;уск</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="340"/>
        <source>Play the frames at their delays (100 ms where a frame has none), or pause</source>
        <translation>Проиграть кадры с их задержками (100 мс, если у кадра её нет) или приостановить</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="349"/>
        <source>Every frame as the display shows it; choose one to see it</source>
        <translation>Все кадры, как их покажет дисплей; выберите кадр, чтобы посмотреть его</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="355"/>
        <source>Code</source>
        <translation>Код</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="360"/>
        <source>&amp;Copy</source>
        <translation>К&amp;опировать</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="362"/>
        <source>Copy the generated text to the clipboard (Ctrl+Shift+C)</source>
        <translation>Скопировать созданный текст в буфер обмена (Ctrl+Shift+C)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="370"/>
        <source>What Save writes (for binary formats a listing of its bytes)</source>
        <translation>То, что запишет «Сохранить» (для двоичных форматов — список его байтов)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="405"/>
        <source>Loading the picture</source>
        <translation>Картинка загружается</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="823"/>
        <source>Converting the picture</source>
        <translation>Картинка преобразуется</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="411"/>
        <source>Picture options</source>
        <translation>Параметры картинки</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="417"/>
        <location filename="../studio_window.cc" line="781"/>
        <source>%1 x %2</source>
        <translation>%1 x %2</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="420"/>
        <source>Custom</source>
        <translation>Свой</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="421"/>
        <source>The display&apos;s size in pixels: a common module, or your own below</source>
        <translation>Размер дисплея в пикселях: распространённый модуль или свой ниже</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="422"/>
        <source>Display &amp;size:</source>
        <translation>&amp;Размер дисплея:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="432"/>
        <source>Display width in pixels (1 to 1024)</source>
        <translation>Ширина дисплея в пикселях (от 1 до 1024)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="433"/>
        <source>Display height in pixels (1 to 1024)</source>
        <translation>Высота дисплея в пикселях (от 1 до 1024)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="436"/>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="438"/>
        <source>&amp;Width x height:</source>
        <translation>&amp;Ширина x высота:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="82"/>
        <source>Stretch</source>
        <translation>Растянуть</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="83"/>
        <source>Contain</source>
        <translation>Целиком</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="84"/>
        <source>Cover</source>
        <translation>Заполнить</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="85"/>
        <source>Centre</source>
        <translation>По центру</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="441"/>
        <source>Stretch to the display; contain: whole picture, aspect kept; cover: fill the display, edges cropped; centre: no scaling</source>
        <translation>Растянуть по дисплею; целиком: вся картинка с сохранением пропорций; заполнить: весь дисплей, края обрезаются; по центру: без масштабирования</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="443"/>
        <source>Fi&amp;t:</source>
        <translation>Вп&amp;исать:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="86"/>
        <source>Keep</source>
        <translation>Как есть</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="87"/>
        <source>Black</source>
        <translation>Чёрный</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="88"/>
        <source>White</source>
        <translation>Белый</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="446"/>
        <source>What transparent parts and the area outside the picture become; keep: colours as loaded, outside black</source>
        <translation>Чем становятся прозрачные места и поле вокруг картинки; как есть: цвета как загружены, вокруг чёрное</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="448"/>
        <source>&amp;Background:</source>
        <translation>Фо&amp;н:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="90"/>
        <source>Auto (as the file says)</source>
        <translation>Авто (как указано в файле)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="91"/>
        <location filename="../studio_window.cc" line="96"/>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="92"/>
        <source>90 degrees clockwise</source>
        <translation>90° по часовой</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="93"/>
        <source>180 degrees</source>
        <translation>180°</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="95"/>
        <source>90 degrees anticlockwise</source>
        <translation>90° против часовой</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="451"/>
        <source>Turn the picture before fitting it; auto follows the camera&apos;s EXIF orientation</source>
        <translation>Повернуть картинку до вписывания; авто следует ориентации EXIF камеры</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="452"/>
        <source>&amp;Rotate:</source>
        <translation>&amp;Поворот:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="98"/>
        <source>Horizontal (mirror)</source>
        <translation>По горизонтали (зеркально)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="100"/>
        <source>Vertical (upside down)</source>
        <translation>По вертикали (вверх ногами)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="455"/>
        <source>Mirror the turned picture</source>
        <translation>Отразить повёрнутую картинку</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="456"/>
        <source>Fl&amp;ip:</source>
        <translation>Отра&amp;жение:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="101"/>
        <source>None (threshold)</source>
        <translation>Нет (порог)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="103"/>
        <source>Floyd-Steinberg</source>
        <translation>Флойд — Стейнберг</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="104"/>
        <source>Atkinson</source>
        <translation>Аткинсон</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="105"/>
        <source>Bayer 8x8</source>
        <translation>Байер 8x8</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="459"/>
        <source>How grey becomes black and white: a plain cut, error diffusion for photos, or an ordered pattern</source>
        <translation>Как серое становится чёрно-белым: простой порог, рассеивание ошибки для фотографий или упорядоченный узор</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="461"/>
        <source>&amp;Dither:</source>
        <translation>&amp;Дизеринг:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="471"/>
        <source>Grey levels above the threshold become lit pixels</source>
        <translation>Уровни серого выше порога становятся светящимися пикселями</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="476"/>
        <source>T&amp;hreshold:</source>
        <translation>Поро&amp;г:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="478"/>
        <source>In&amp;vert</source>
        <translation>Инв&amp;ертировать</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="480"/>
        <source>Swap lit and unlit pixels, for a picture drawn dark on light</source>
        <translation>Поменять светящиеся и тёмные пиксели местами — для картинки, нарисованной тёмным на светлом</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="486"/>
        <source>Output</source>
        <translation>Вывод</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="107"/>
        <source>Pages (SSD1306, SH1106, PCD8544)</source>
        <translation>Страницы (SSD1306, SH1106, PCD8544)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="109"/>
        <source>Pages, bit 7 on top</source>
        <translation>Страницы, бит 7 сверху</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="111"/>
        <source>Rows (Adafruit GFX drawBitmap)</source>
        <translation>Строки (Adafruit GFX drawBitmap)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="113"/>
        <source>Rows, bit 0 left (XBM, U8g2)</source>
        <translation>Строки, бит 0 слева (XBM, U8g2)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="490"/>
        <source>How the pixels are packed into bytes, as the display library reads them</source>
        <translation>Как пиксели упакованы в байты — так, как их читает библиотека дисплея</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="491"/>
        <source>L&amp;ayout:</source>
        <translation>Р&amp;аскладка:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="114"/>
        <source>C source (graphics.c)</source>
        <translation>Исходник C (graphics.c)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="115"/>
        <source>C header (NAME.h)</source>
        <translation>Заголовок C (ИМЯ.h)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="116"/>
        <source>X bitmap (NAME.xbm)</source>
        <translation>X bitmap (ИМЯ.xbm)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="118"/>
        <source>PBM picture (NAME.pbm)</source>
        <translation>Картинка PBM (ИМЯ.pbm)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="119"/>
        <source>Raw bytes (NAME.bin)</source>
        <translation>Просто байты (ИМЯ.bin)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="494"/>
        <source>The kind of file Save writes</source>
        <translation>Какой файл записывает «Сохранить»</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="495"/>
        <source>F&amp;ormat:</source>
        <translation>Форма&amp;т:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="120"/>
        <source>AVR (PROGMEM)</source>
        <translation>AVR (PROGMEM)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="122"/>
        <source>Plain C (ESP32, ARM)</source>
        <translation>Простой C (ESP32, ARM)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="498"/>
        <source>AVR keeps the array in flash with PROGMEM; plain C suits any other compiler</source>
        <translation>AVR хранит массив во флеш-памяти через PROGMEM; простой C подходит любому другому компилятору</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="499"/>
        <source>Targ&amp;et:</source>
        <translation>&amp;Цель:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="503"/>
        <source>The array&apos;s name in the code: a C identifier</source>
        <translation>Имя массива в коде: идентификатор C</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="504"/>
        <source>Array &amp;name:</source>
        <translation>Им&amp;я массива:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="123"/>
        <source>No sketch</source>
        <translation>Без скетча</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="125"/>
        <source>OLED_I2C (SSD1306 128x64)</source>
        <translation>OLED_I2C (SSD1306 128x64)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="127"/>
        <source>Adafruit SSD1306</source>
        <translation>Adafruit SSD1306</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="129"/>
        <source>Adafruit PCD8544 (84x48)</source>
        <translation>Adafruit PCD8544 (84x48)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="130"/>
        <source>U8g2</source>
        <translation>U8g2</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="507"/>
        <source>Save an Arduino sketch folder (demo_graphics) that shows the picture with this library</source>
        <translation>Сохранить папку скетча Arduino (demo_graphics), показывающего картинку через эту библиотеку</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="508"/>
        <source>S&amp;ketch:</source>
        <translation>С&amp;кетч:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="637"/>
        <location filename="../studio_window.cc" line="925"/>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="668"/>
        <source>%1: %2 x %3 pixels, %4</source>
        <translation>%1: %2 x %3 пикселей, %4</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="685"/>
        <source>colour with transparency</source>
        <translation>цвет с прозрачностью</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="686"/>
        <source>colour</source>
        <translation>цвет</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="673"/>
        <source>, orientation tag %1</source>
        <translation>, ориентация %1</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="312"/>
        <source>The colours of the display module (only the preview; the bits stay the same); as the panel: the green LCD for 84 x 48 and the PCD8544, else the white OLED</source>
        <translation>Цвета модуля дисплея (только для просмотра; биты остаются прежними); как панель: зелёный ЖК для 84 x 48 и PCD8544, иначе белый OLED</translation>
    </message>
    <message numerus="yes">
        <location filename="../studio_window.cc" line="644"/>
        <source>%1 (%n byte a frame)</source>
        <translation>
            <numerusform>%1 (%n байт на кадр)</numerusform>
            <numerusform>%1 (%n байт на кадр)</numerusform>
            <numerusform>%1 (%n байт на кадр)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../studio_window.cc" line="645"/>
        <source>%1 (%n bytes a frame)</source>
        <translation>
            <numerusform>%1 (%n байт на кадр)</numerusform>
            <numerusform>%1 (%n байта на кадр)</numerusform>
            <numerusform>%1 (%n байт на кадр)</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="675"/>
        <source>, shown reduced: too large to keep whole in the memory allowed, it is read from its file again for each change</source>
        <translation>, показана уменьшенной: целиком не помещается в отведённую память, при каждом изменении файл читается заново</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="685"/>
        <source>grey with transparency</source>
        <translation>оттенки серого с прозрачностью</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="686"/>
        <source>grey</source>
        <translation>оттенки серого</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="712"/>
        <source>%1: %2 ms</source>
        <translation>%1: %2 мс</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="713"/>
        <source>Frame %1: %2 ms</source>
        <translation>Кадр %1: %2 мс</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="713"/>
        <source>Frame %1</source>
        <translation>Кадр %1</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="716"/>
        <location filename="../studio_window.cc" line="942"/>
        <source>&amp;Pause</source>
        <translation>Пау&amp;за</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="738"/>
        <source>%1 x %2 display, frame %3 of %4</source>
        <translation>Дисплей %1 x %2, кадр %3 из %4</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="743"/>
        <source>%1 x %2 display</source>
        <translation>Дисплей %1 x %2</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="749"/>
        <source>Could not open %1: %2</source>
        <translation>Не удалось открыть %1: %2</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="758"/>
        <source>&apos;%1&apos; cannot be the array&apos;s name: give a C identifier (letters, digits and _, not starting with a digit, not a keyword).</source>
        <translation>«%1» не может быть именем массива: нужен идентификатор C (буквы, цифры и _, не с цифры, не ключевое слово).</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="762"/>
        <source>An X bitmap holds one picture, and there are %1 frames: choose another format.</source>
        <translation>X bitmap вмещает одну картинку, а кадров %1: выберите другой формат.</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="786"/>
        <source>%1 has no %2 display: choose %3.</source>
        <translation>У %1 нет дисплея %2: выберите %3.</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="788"/>
        <source> or </source>
        <translation> или </translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="768"/>
        <source>The name &apos;%1&apos; is already used (by %2): choose another array name.</source>
        <translation>Имя «%1» уже занято (его использует %2): выберите другое имя массива.</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="771"/>
        <source>There is not enough memory to convert the picture at this size.</source>
        <translation>Не хватает памяти, чтобы преобразовать картинку в этом размере.</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="774"/>
        <source>The picture cannot be converted with these options: %1.</source>
        <translation>Картинку нельзя преобразовать с этими настройками: %1.</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="803"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="815"/>
        <source>Loading...</source>
        <translation>Загрузка...</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="885"/>
        <source>Open pictures</source>
        <translation>Открыть картинки</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="886"/>
        <source>Pictures (*.bmp *.ico *.jpg *.jpeg *.png *.tga *.tif *.tiff *.gif);;All files (*)</source>
        <translation>Картинки (*.bmp *.ico *.jpg *.jpeg *.png *.tga *.tif *.tiff *.gif);;Все файлы (*)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="892"/>
        <source>Nothing to save</source>
        <translation>Нечего сохранять</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="893"/>
        <source>Open a picture first.</source>
        <translation>Сначала откройте картинку.</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="899"/>
        <source>Folder for the sketch folder demo_graphics</source>
        <translation>Папка, в которую записать папку скетча demo_graphics</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="909"/>
        <source>Replace the sketch?</source>
        <translation>Заменить скетч?</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="905"/>
        <source>These files exist already:
%1

Replace them?</source>
        <translation>Эти файлы уже есть:
%1

Заменить их?</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="907"/>
        <source>The sketch demo_graphics.ino was edited by hand: replacing it loses those edits.</source>
        <translation>Скетч demo_graphics.ino изменён вручную: при замене эти изменения пропадут.</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="916"/>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="925"/>
        <source>Saved %1</source>
        <translation>Сохранено: %1</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="793"/>
        <source>it cannot be written</source>
        <translation>его нельзя записать</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="794"/>
        <source>Could not write %1: %2.</source>
        <translation>Не удалось записать %1: %2.</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="795"/>
        <source>%1 was written.</source>
        <translation>%1 записан.</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="929"/>
        <source>Not saved</source>
        <translation>Не сохранено</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="938"/>
        <source>The code is on the clipboard</source>
        <translation>Код скопирован в буфер обмена</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="975"/>
        <source>&amp;%1 %2</source>
        <translation>&amp;%1 %2</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>SourceView</name>
    <message>
        <location filename="../display_view.cc" line="115"/>
        <source>Open a picture (Ctrl+O) or drop one here</source>
        <translation>Откройте картинку (Ctrl+O) или перетащите её сюда</translation>
    </message>
</context>
<context>
    <name>pagebits::studio::StudioWindow</name>
    <message>
        <location filename="../studio_window.cc" line="82"/>
        <source>pagebits studio</source>
        <translation>pagebits studio</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="102"/>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="103"/>
        <source>&amp;Open...</source>
        <translation>&amp;Открыть...</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="105"/>
        <source>Open one picture, several pictures as frames, or an animated GIF</source>
        <translation>Открыть одну картинку, несколько картинок как кадры или анимированный GIF</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="106"/>
        <source>Open &amp;Recent</source>
        <translation>&amp;Недавние</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="107"/>
        <source>&amp;Save...</source>
        <translation>&amp;Сохранить...</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="109"/>
        <source>Write the chosen format to a file, or the sketch folder</source>
        <translation>Записать выбранный формат в файл или папку скетча</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="110"/>
        <source>&amp;Copy Code</source>
        <translation>&amp;Копировать код</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="112"/>
        <source>Copy the generated text to the clipboard</source>
        <translation>Скопировать созданный текст в буфер обмена</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="114"/>
        <source>&amp;Quit</source>
        <translation>&amp;Выход</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="137"/>
        <source>Picture</source>
        <translation>Картинка</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="140"/>
        <source>The picture as loaded, fitted to this pane; drop a picture file here to open it</source>
        <translation>Картинка как она загружена, вписанная в эту панель; перетащите сюда файл, чтобы открыть его</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="141"/>
        <location filename="../studio_window.cc" line="542"/>
        <source>No picture</source>
        <translation>Нет картинки</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="148"/>
        <source>Display</source>
        <translation>Дисплей</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="152"/>
        <source>Exactly the bits that are written, drawn as the display shows them</source>
        <translation>Ровно те биты, что будут записаны, в том виде, как их покажет дисплей</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="161"/>
        <source>Fit</source>
        <translation>Вписать</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="162"/>
        <source>%1x</source>
        <translation>%1x</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="163"/>
        <source>Each display pixel drawn as this many screen pixels, or as many as fit</source>
        <translation>Каждый пиксель дисплея рисуется столькими пикселями экрана или сколько поместится</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="166"/>
        <source>White on black OLED</source>
        <translation>Белый OLED на чёрном</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="167"/>
        <source>Blue OLED</source>
        <translation>Синий OLED</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="168"/>
        <source>Yellow and blue OLED</source>
        <translation>Жёлто-синий OLED</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="169"/>
        <source>Black on green LCD</source>
        <translation>Чёрный на зелёном LCD</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="170"/>
        <source>The colours of the display module (only the preview; the bits stay the same)</source>
        <translation>Цвета модуля дисплея (только для просмотра; биты не меняются)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="171"/>
        <source>&amp;Grid</source>
        <translation>&amp;Сетка</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="173"/>
        <source>Lines between the display&apos;s pixels, from 3x zoom</source>
        <translation>Линии между пикселями дисплея, начиная с масштаба 3x</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="174"/>
        <source>&amp;Zoom:</source>
        <translation>&amp;Масштаб:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="176"/>
        <source>&amp;Look:</source>
        <translation>&amp;Вид:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="191"/>
        <source>Frames</source>
        <translation>Кадры</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="195"/>
        <location filename="../studio_window.cc" line="582"/>
        <location filename="../studio_window.cc" line="740"/>
        <source>&amp;Play</source>
        <translation>&amp;Пуск</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="196"/>
        <source>Play the frames at their delays (100 ms where a frame has none), or pause</source>
        <translation>Проиграть кадры с их задержками (100 мс, если у кадра её нет) или приостановить</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="205"/>
        <source>Every frame as the display shows it; choose one to see it</source>
        <translation>Все кадры, как их покажет дисплей; выберите кадр, чтобы посмотреть его</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="211"/>
        <source>Code</source>
        <translation>Код</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="215"/>
        <source>&amp;Copy</source>
        <translation>Ко&amp;пировать</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="217"/>
        <source>Copy the generated text to the clipboard (Ctrl+Shift+C)</source>
        <translation>Скопировать созданный текст в буфер обмена (Ctrl+Shift+C)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="225"/>
        <source>What Save writes (for binary formats a listing of its bytes)</source>
        <translation>То, что запишет «Сохранить» (для двоичных форматов — список его байтов)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="259"/>
        <source>Loading the picture</source>
        <translation>Картинка загружается</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="265"/>
        <source>Picture options</source>
        <translation>Параметры картинки</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="271"/>
        <source>%1 x %2</source>
        <translation>%1 x %2</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="274"/>
        <source>Custom</source>
        <translation>Свой</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="275"/>
        <source>The display&apos;s size in pixels: a common module, or your own below</source>
        <translation>Размер дисплея в пикселях: распространённый модуль или свой ниже</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="276"/>
        <source>Display &amp;size:</source>
        <translation>&amp;Размер дисплея:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="285"/>
        <source>Display width in pixels (1 to 1024)</source>
        <translation>Ширина дисплея в пикселях (от 1 до 1024)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="286"/>
        <source>Display height in pixels (1 to 1024)</source>
        <translation>Высота дисплея в пикселях (от 1 до 1024)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="289"/>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="291"/>
        <source>&amp;Width x height:</source>
        <translation>&amp;Ширина x высота:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="295"/>
        <source>Stretch</source>
        <translation>Растянуть</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="296"/>
        <source>Contain</source>
        <translation>Целиком</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="297"/>
        <source>Cover</source>
        <translation>Заполнить</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="298"/>
        <source>Centre</source>
        <translation>По центру</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="299"/>
        <source>Stretch to the display; contain: whole picture, aspect kept; cover: fill the display, edges cropped; centre: no scaling</source>
        <translation>Растянуть по дисплею; целиком: вся картинка с сохранением пропорций; заполнить: весь дисплей, края обрезаются; по центру: без масштабирования</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="301"/>
        <source>Fi&amp;t:</source>
        <translation>Впи&amp;сать:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="305"/>
        <source>Keep</source>
        <translation>Как есть</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="306"/>
        <source>Black</source>
        <translation>Чёрный</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="307"/>
        <source>White</source>
        <translation>Белый</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="308"/>
        <source>What transparent parts and the area outside the picture become; keep: colours as loaded, outside black</source>
        <translation>Чем становятся прозрачные места и поле вокруг картинки; как есть: цвета как загружены, вокруг чёрное</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="310"/>
        <source>&amp;Background:</source>
        <translation>&amp;Фон:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="314"/>
        <source>Auto (as the file says)</source>
        <translation>Авто (как указано в файле)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="315"/>
        <location filename="../studio_window.cc" line="324"/>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="316"/>
        <source>90 degrees clockwise</source>
        <translation>90° по часовой</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="317"/>
        <source>180 degrees</source>
        <translation>180°</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="318"/>
        <source>90 degrees anticlockwise</source>
        <translation>90° против часовой</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="319"/>
        <source>Turn the picture before fitting it; auto follows the camera&apos;s EXIF orientation</source>
        <translation>Повернуть картинку до вписывания; авто следует ориентации EXIF камеры</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="320"/>
        <source>&amp;Rotate:</source>
        <translation>&amp;Поворот:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="325"/>
        <source>Horizontal (mirror)</source>
        <translation>По горизонтали (зеркально)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="326"/>
        <source>Vertical (upside down)</source>
        <translation>По вертикали (вверх ногами)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="327"/>
        <source>Mirror the turned picture</source>
        <translation>Отразить повёрнутую картинку</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="328"/>
        <source>Fl&amp;ip:</source>
        <translation>&amp;Отражение:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="332"/>
        <source>None (threshold)</source>
        <translation>Нет (порог)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="333"/>
        <source>Floyd-Steinberg</source>
        <translation>Флойд — Стейнберг</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="334"/>
        <source>Atkinson</source>
        <translation>Аткинсон</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="335"/>
        <source>Bayer 8x8</source>
        <translation>Байер 8x8</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="336"/>
        <source>How grey becomes black and white: a plain cut, error diffusion for photos, or an ordered pattern</source>
        <translation>Как серое становится чёрно-белым: простой порог, рассеивание ошибки для фотографий или упорядоченный узор</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="338"/>
        <source>&amp;Dither:</source>
        <translation>&amp;Дизеринг:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="347"/>
        <source>Grey levels above the threshold become lit pixels</source>
        <translation>Уровни серого выше порога становятся светящимися пикселями</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="352"/>
        <source>T&amp;hreshold:</source>
        <translation>По&amp;рог:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="354"/>
        <source>In&amp;vert</source>
        <translation>&amp;Инвертировать</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="356"/>
        <source>Swap lit and unlit pixels, for a picture drawn dark on light</source>
        <translation>Поменять светящиеся и тёмные пиксели местами — для картинки, нарисованной тёмным на светлом</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="362"/>
        <source>Output</source>
        <translation>Вывод</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="367"/>
        <source>Pages (SSD1306, SH1106, PCD8544)</source>
        <translation>Страницы (SSD1306, SH1106, PCD8544)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="368"/>
        <source>Pages, bit 7 on top</source>
        <translation>Страницы, бит 7 сверху</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="369"/>
        <source>Rows (Adafruit GFX drawBitmap)</source>
        <translation>Строки (Adafruit GFX drawBitmap)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="370"/>
        <source>Rows, bit 0 left (XBM, U8g2)</source>
        <translation>Строки, бит 0 слева (XBM, U8g2)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="371"/>
        <source>How the pixels are packed into bytes, as the display library reads them</source>
        <translation>Как пиксели упакованы в байты — так, как их читает библиотека дисплея</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="372"/>
        <source>L&amp;ayout:</source>
        <translation>Р&amp;аскладка:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="376"/>
        <source>C source (graphics.c)</source>
        <translation>Исходник C (graphics.c)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="377"/>
        <source>C header (NAME.h)</source>
        <translation>Заголовок C (ИМЯ.h)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="378"/>
        <source>X bitmap (NAME.xbm)</source>
        <translation>X bitmap (ИМЯ.xbm)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="379"/>
        <source>PBM picture (NAME.pbm)</source>
        <translation>Картинка PBM (ИМЯ.pbm)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="380"/>
        <source>Raw bytes (NAME.bin)</source>
        <translation>Просто байты (ИМЯ.bin)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="381"/>
        <source>The kind of file Save writes</source>
        <translation>Какой файл записывает «Сохранить»</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="382"/>
        <source>F&amp;ormat:</source>
        <translation>Фор&amp;мат:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="386"/>
        <source>AVR (PROGMEM)</source>
        <translation>AVR (PROGMEM)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="387"/>
        <source>Plain C (ESP32, ARM)</source>
        <translation>Простой C (ESP32, ARM)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="388"/>
        <source>AVR keeps the array in flash with PROGMEM; plain C suits any other compiler</source>
        <translation>AVR хранит массив во флеш-памяти через PROGMEM; простой C подходит любому другому компилятору</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="389"/>
        <source>Targ&amp;et:</source>
        <translation>&amp;Цель:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="393"/>
        <source>The array&apos;s name in the code: a C identifier</source>
        <translation>Имя массива в коде: идентификатор C</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="394"/>
        <source>Array &amp;name:</source>
        <translation>&amp;Имя массива:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="398"/>
        <source>No sketch</source>
        <translation>Без скетча</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="399"/>
        <source>OLED_I2C (SSD1306 128x64)</source>
        <translation>OLED_I2C (SSD1306 128x64)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="400"/>
        <source>Adafruit SSD1306</source>
        <translation>Adafruit SSD1306</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="401"/>
        <source>Adafruit PCD8544 (84x48)</source>
        <translation>Adafruit PCD8544 (84x48)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="402"/>
        <source>U8g2</source>
        <translation>U8g2</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="403"/>
        <source>Save an Arduino sketch folder (demo_graphics) that shows the picture with this library</source>
        <translation>Сохранить папку скетча Arduino (demo_graphics), показывающего картинку через эту библиотеку</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="404"/>
        <source>S&amp;ketch:</source>
        <translation>С&amp;кетч:</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="521"/>
        <location filename="../studio_window.cc" line="722"/>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="528"/>
        <source>%1 (%2 bytes a frame)</source>
        <translation>%1 (%2 байт на кадр)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="547"/>
        <source>%1: %2 x %3 pixels, %4</source>
        <translation>%1: %2 x %3 пикселей, %4</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="551"/>
        <source>colour with transparency</source>
        <translation>цвет с прозрачностью</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="551"/>
        <source>colour</source>
        <translation>цвет</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="552"/>
        <source>, orientation tag %1</source>
        <translation>, ориентация %1</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="579"/>
        <source>Frame %1: %2 ms</source>
        <translation>Кадр %1: %2 мс</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="579"/>
        <source>Frame %1</source>
        <translation>Кадр %1</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="582"/>
        <location filename="../studio_window.cc" line="740"/>
        <source>&amp;Pause</source>
        <translation>&amp;Пауза</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="589"/>
        <source>%1 x %2 display, frame %3 of %4</source>
        <translation>Дисплей %1 x %2, кадр %3 из %4</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="594"/>
        <source>%1 x %2 display</source>
        <translation>Дисплей %1 x %2</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="601"/>
        <source>Could not open %1: %2</source>
        <translation>Не удалось открыть %1: %2</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="611"/>
        <source>&apos;%1&apos; cannot be the array&apos;s name: give a C identifier (letters, digits and _, not starting with a digit, not a keyword).</source>
        <translation>«%1» не может быть именем массива: нужен идентификатор C (буквы, цифры и _, не с цифры, не ключевое слово).</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="615"/>
        <source>An X bitmap holds one picture, and there are %1 frames: choose another format.</source>
        <translation>X bitmap вмещает одну картинку, а кадров %1: выберите другой формат.</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="618"/>
        <source>The sketch&apos;s library has no %1 x %2 display (%3).</source>
        <translation>У библиотеки скетча нет дисплея %1 x %2 (%3).</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="623"/>
        <source>The sketch uses the name &apos;%1&apos; itself: choose another array name.</source>
        <translation>Скетч сам использует имя «%1»: выберите другое имя массива.</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="626"/>
        <source>There is not enough memory to convert the picture at this size.</source>
        <translation>Не хватает памяти, чтобы преобразовать картинку в этом размере.</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="635"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="647"/>
        <source>Loading...</source>
        <translation>Загрузка...</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="686"/>
        <source>Open pictures</source>
        <translation>Открыть картинки</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="687"/>
        <source>Pictures (*.bmp *.ico *.jpg *.jpeg *.png *.tga *.tif *.tiff *.gif);;All files (*)</source>
        <translation>Картинки (*.bmp *.ico *.jpg *.jpeg *.png *.tga *.tif *.tiff *.gif);;Все файлы (*)</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="693"/>
        <source>Nothing to save</source>
        <translation>Нечего сохранять</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="694"/>
        <source>Open a picture first.</source>
        <translation>Сначала откройте картинку.</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="700"/>
        <source>Folder for the sketch folder demo_graphics</source>
        <translation>Папка, в которую записать папку скетча demo_graphics</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="707"/>
        <source>Replace the sketch?</source>
        <translation>Заменить скетч?</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="707"/>
        <source>These files exist already:
%1

Replace them?</source>
        <translation>Эти файлы уже есть:
%1

Заменить их?</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="714"/>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="722"/>
        <source>Saved %1</source>
        <translation>Сохранено: %1</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="725"/>
        <source>it cannot be written</source>
        <translation>его нельзя записать</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="726"/>
        <source>Could not write %1: %2.</source>
        <translation>Не удалось записать %1: %2.</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="727"/>
        <source>%1 was written.</source>
        <translation>%1 записан.</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="729"/>
        <source>Not saved</source>
        <translation>Не сохранено</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="735"/>
        <source>The code is on the clipboard</source>
        <translation>Код скопирован в буфер обмена</translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="773"/>
        <source>&amp;%1 %2</source>
        <translation>&amp;%1 %2</translation>
    </message>
</context>
</TS>

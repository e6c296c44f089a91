<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>SourceView</name>
    <message>
        <location filename="../display_view.cc" line="115"/>
        <source>Open a picture (Ctrl+O) or drop one here</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pagebits::studio::StudioWindow</name>
    <message>
        <location filename="../studio_window.cc" line="85"/>
        <source>pagebits studio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="105"/>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="106"/>
        <source>&amp;Open...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="108"/>
        <source>Open one picture, several pictures as frames, or an animated GIF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="109"/>
        <source>Open &amp;Recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="110"/>
        <source>&amp;Save...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="112"/>
        <source>Write the chosen format to a file, or the sketch folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="113"/>
        <source>&amp;Copy Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="115"/>
        <source>Copy the generated text to the clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="117"/>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="140"/>
        <source>Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="143"/>
        <source>The picture as loaded, fitted to this pane; drop a picture file here to open it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="144"/>
        <location filename="../studio_window.cc" line="545"/>
        <source>No picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="151"/>
        <source>Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="155"/>
        <source>Exactly the bits that are written, drawn as the display shows them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="164"/>
        <source>Fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="165"/>
        <source>%1x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="166"/>
        <source>Each display pixel drawn as this many screen pixels, or as many as fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="169"/>
        <source>White on black OLED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="170"/>
        <source>Blue OLED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="171"/>
        <source>Yellow and blue OLED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="172"/>
        <source>Black on green LCD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="173"/>
        <source>The colours of the display module (only the preview; the bits stay the same)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="174"/>
        <source>&amp;Grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="176"/>
        <source>Lines between the display&apos;s pixels, from 3x zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="177"/>
        <source>&amp;Zoom:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="179"/>
        <source>&amp;Look:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="194"/>
        <source>Frames</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="198"/>
        <location filename="../studio_window.cc" line="585"/>
        <location filename="../studio_window.cc" line="743"/>
        <source>&amp;Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="199"/>
        <source>Play the frames at their delays (100 ms where a frame has none), or pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="208"/>
        <source>Every frame as the display shows it; choose one to see it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="214"/>
        <source>Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="218"/>
        <source>C&amp;opy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="220"/>
        <source>Copy the generated text to the clipboard (Ctrl+Shift+C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="228"/>
        <source>What Save writes (for binary formats a listing of its bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="262"/>
        <source>Loading the picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="268"/>
        <source>Picture options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="274"/>
        <source>%1 x %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="277"/>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="278"/>
        <source>The display&apos;s size in pixels: a common module, or your own below</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="279"/>
        <source>Display &amp;size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="288"/>
        <source>Display width in pixels (1 to 1024)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="289"/>
        <source>Display height in pixels (1 to 1024)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="292"/>
        <source>x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="294"/>
        <source>&amp;Width x height:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="298"/>
        <source>Stretch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="299"/>
        <source>Contain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="300"/>
        <source>Cover</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="301"/>
        <source>Centre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="302"/>
        <source>Stretch to the display; contain: whole picture, aspect kept; cover: fill the display, edges cropped; centre: no scaling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="304"/>
        <source>&amp;Fit:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="308"/>
        <source>Keep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="309"/>
        <source>Black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="310"/>
        <source>White</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="311"/>
        <source>What transparent parts and the area outside the picture become; keep: colours as loaded, outside black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="313"/>
        <source>&amp;Background:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="317"/>
        <source>Auto (as the file says)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="318"/>
        <location filename="../studio_window.cc" line="327"/>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="319"/>
        <source>90 degrees clockwise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="320"/>
        <source>180 degrees</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="321"/>
        <source>90 degrees anticlockwise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="322"/>
        <source>Turn the picture before fitting it; auto follows the camera&apos;s EXIF orientation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="323"/>
        <source>&amp;Rotate:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="328"/>
        <source>Horizontal (mirror)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="329"/>
        <source>Vertical (upside down)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="330"/>
        <source>Mirror the turned picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="331"/>
        <source>F&amp;lip:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="335"/>
        <source>None (threshold)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="336"/>
        <source>Floyd-Steinberg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="337"/>
        <source>Atkinson</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="338"/>
        <source>Bayer 8x8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="339"/>
        <source>How grey becomes black and white: a plain cut, error diffusion for photos, or an ordered pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="341"/>
        <source>&amp;Dither:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="350"/>
        <source>Grey levels above the threshold become lit pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="355"/>
        <source>&amp;Threshold:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="357"/>
        <source>&amp;Invert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="359"/>
        <source>Swap lit and unlit pixels, for a picture drawn dark on light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="365"/>
        <source>Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="370"/>
        <source>Pages (SSD1306, SH1106, PCD8544)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="371"/>
        <source>Pages, bit 7 on top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="372"/>
        <source>Rows (Adafruit GFX drawBitmap)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="373"/>
        <source>Rows, bit 0 left (XBM, U8g2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="374"/>
        <source>How the pixels are packed into bytes, as the display library reads them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="375"/>
        <source>L&amp;ayout:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="379"/>
        <source>C source (graphics.c)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="380"/>
        <source>C header (NAME.h)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="381"/>
        <source>X bitmap (NAME.xbm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="382"/>
        <source>PBM picture (NAME.pbm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="383"/>
        <source>Raw bytes (NAME.bin)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="384"/>
        <source>The kind of file Save writes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="385"/>
        <source>F&amp;ormat:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="389"/>
        <source>AVR (PROGMEM)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="390"/>
        <source>Plain C (ESP32, ARM)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="391"/>
        <source>AVR keeps the array in flash with PROGMEM; plain C suits any other compiler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="392"/>
        <source>&amp;Target:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="396"/>
        <source>The array&apos;s name in the code: a C identifier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="397"/>
        <source>Array &amp;name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="401"/>
        <source>No sketch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="402"/>
        <source>OLED_I2C (SSD1306 128x64)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="403"/>
        <source>Adafruit SSD1306</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="404"/>
        <source>Adafruit PCD8544 (84x48)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="405"/>
        <source>U8g2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="406"/>
        <source>Save an Arduino sketch folder (demo_graphics) that shows the picture with this library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="407"/>
        <source>S&amp;ketch:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="524"/>
        <location filename="../studio_window.cc" line="725"/>
        <source> and </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="531"/>
        <source>%1 (%2 bytes a frame)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="550"/>
        <source>%1: %2 x %3 pixels, %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="554"/>
        <source>colour with transparency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="554"/>
        <source>colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="555"/>
        <source>, orientation tag %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="582"/>
        <source>Frame %1: %2 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="582"/>
        <source>Frame %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="585"/>
        <location filename="../studio_window.cc" line="743"/>
        <source>&amp;Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="592"/>
        <source>%1 x %2 display, frame %3 of %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="597"/>
        <source>%1 x %2 display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="604"/>
        <source>Could not open %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="614"/>
        <source>&apos;%1&apos; cannot be the array&apos;s name: give a C identifier (letters, digits and _, not starting with a digit, not a keyword).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="618"/>
        <source>An X bitmap holds one picture, and there are %1 frames: choose another format.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="621"/>
        <source>The sketch&apos;s library has no %1 x %2 display (%3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="626"/>
        <source>The sketch uses the name &apos;%1&apos; itself: choose another array name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="629"/>
        <source>There is not enough memory to convert the picture at this size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="638"/>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="650"/>
        <source>Loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="689"/>
        <source>Open pictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="690"/>
        <source>Pictures (*.bmp *.ico *.jpg *.jpeg *.png *.tga *.tif *.tiff *.gif);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="696"/>
        <source>Nothing to save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="697"/>
        <source>Open a picture first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="703"/>
        <source>Folder for the sketch folder demo_graphics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="710"/>
        <source>Replace the sketch?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="710"/>
        <source>These files exist already:
%1

Replace them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="717"/>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="725"/>
        <source>Saved %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="728"/>
        <source>it cannot be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="729"/>
        <source>Could not write %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="730"/>
        <source>%1 was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="732"/>
        <source>Not saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="738"/>
        <source>The code is on the clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../studio_window.cc" line="776"/>
        <source>&amp;%1 %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

// Demonstration: styled text boxes drawn through the GDI+ page composer into a PNG for a person to
// look at: alignments, justification, markup, tabs, rotation, the three ellipsis modes and a text
// continued from one column into the next. Usage: TextBoxDemo <out folder>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/PSPropertyInfo.h"
#include "core/RWStyle.h"
#include "core/RWTFPrintText.h"
#include "core/RWWinGDIPlusPageComposer.h"
#include "gdiplus/gdiplus_flat.h"

namespace {

// Draws a sheet of sample text boxes and shapes into a bitmap in memory and writes it as a PNG
// into the folder given on the command line. Style fills one RWStyle, Label and Frame add captions
// and outlines, and main places each group at fixed coordinates. The order of calls matters: GDI+
// starts first, the composer is gone before the bitmap is encoded, and the bitmap is disposed
// before GDI+ shuts down.
struct Style {
  RWStyle style{nullptr, nullptr};
  Style(double size, int32_t halign, uint32_t back, double rotation = 0, int32_t valign = 0) {
    RWValue v;
    v.SetReal(size);
    style.SetProperty(PSCode("size"), v);
    v.SetLong(halign);
    style.SetProperty(PSCode("halg"), v);
    v.SetLong(valign);
    style.SetProperty(PSCode("valg"), v);
    // The cast keeps the 32 colour bits, so an opaque colour such as 0xFFEEF3FA is stored as a
    // negative number.
    v.SetLong(static_cast<int32_t>(back));
    style.SetProperty(PSCode("bclr"), v);
    v.SetReal(rotation);
    style.SetProperty(PSCode("rotd"), v);
  }
};

void Label(RWPageComposer& c, const char16_t* text, double x, double y) {
  // Built on the first call and shared by all later ones. The background has alpha 0, so whatever
  // lies under the caption stays visible.
  static Style caption(10, 1, 0x00FFFFFFu);
  // RWRect takes top, left, bottom, right, so y comes before x.
  c.DrawTextBox(text, &caption.style, RWRect{y, x, y + 14, x + 300}, false, false, false, 0, nullptr);
}

void Frame(RWPageComposer& c, const RWRect& r) { c.DrawRect(r, 1, true, 0xFF8090A0u, false, 0, 0, 0); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <out folder>\n", argv[0]);
    return 2;
  }
  GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
  ULONG_PTR token = 0;
  if (GdiplusStartup(&token, &input, nullptr) != Ok) return 1;
  GpBitmap* bitmap = nullptr;
  // With stride 0 and no pixel pointer GDI+ allocates the pixels itself. Everything below has to
  // fit in 760 by 560.
  GdipCreateBitmapFromScan0(760, 560, 0, PixelFormat32bppARGB, nullptr, &bitmap);
  {
    // The cast is unchecked, so code 8 must yield this composer type. The enclosing block destroys
    // the composer before the bitmap is encoded and disposed.
    std::unique_ptr<RWWinGDIPlusPageComposer> c(static_cast<RWWinGDIPlusPageComposer*>(CreatePageComposer(8)));
    c->BeginOnBitmap(bitmap);
    const uint32_t white = 0xFFFFFFFFu;
    c->DrawRect(RWRect{0, 0, 560, 760}, 0, false, 0, true, white, 0, 0);

    const char16_t* sample =
        u"The month view draws each event's text in a box: words wrap at the box's width and lines align "
        u"as the style says.";
    const char* names[] = {"left", "centre", "right", "justify"};
    for (int i = 0; i < 4; ++i) {
      // Alignment codes follow the order of the names: i = 0 gives 1 for left, i = 3 gives 4 for
      // justify.
      Style s(12, i == 0 ? 1 : i + 1, 0xFFEEF3FAu);
      // A step of 185 with boxes 175 wide leaves gaps of 10; the last box runs from 565 to 740.
      const double x = 10 + i * 185;
      const std::string name = names[i];
      // Widening char by char is right only because the names are ASCII. The temporary string
      // lives until the call returns.
      Label(*c, std::u16string(name.begin(), name.end()).c_str(), x, 8);
      const RWRect box{24, x, 124, x + 175};
      c->DrawTextBox(sample, &s.style, box, true, false, false, 0, nullptr);
      Frame(*c, box);
    }

    Label(*c, u"markup: tags and entities", 10, 140);
    Style marked(13, 1, 0xFFFFF7E6u);
    const RWRect markupBox{156, 10, 236, 370};
    // Of all the DrawTextBox calls, this one alone sets the second flag, and its text is the one
    // with tags and entities.
    c->DrawTextBox(u"<b>Bold</b>, <i>italic</i>, <u>underlined</u>, <del>struck</del>, <s +2>bigger</s>, "
                   u"<c #C00000>red</c>, <f 'Times New Roman'>another font</f>, "
                   u"<SPAN STYLE=\"font-weight:bold; color:#2060C0\">a styled span</SPAN><br/>"
                   u"Entities: &lt;tag&gt; &amp; &#x41;",
                   &marked.style, markupBox, true, true, false, 0, nullptr);
    Frame(*c, markupBox);

    Label(*c, u"tabs (every 36 units)", 390, 140);
    Style tabs(12, 1, 0xFFF0FAF0u);
    const RWRect tabBox{156, 390, 236, 750};
    c->DrawTextBox(u"Mon\t09:00\tStand-up\rTue\t14:30\tReview\rWednesday\t10:00\tPlanning", &tabs.style, tabBox,
                   true, false, false, 0, nullptr);
    Frame(*c, tabBox);

    const char* modes[] = {"ellipsis at the end", "at the start (right-aligned, mode 2)", "in the middle (centred)"};
    const int32_t aligns[] = {1, 3, 2};
    const int ellipsis[] = {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
      const double y = 252 + i * 40;
      const std::string name = modes[i];
      Label(*c, std::u16string(name.begin(), name.end()).c_str(), 10, y);
      Style s(13, aligns[i], 0xFFF5EEFAu);
      const RWRect box{y + 16, 10, y + 36, 300};
      // The middle case has no mode of its own: it passes mode 1, like the first, but with centred
      // alignment 2.
      c->DrawTextBox(u"Quarterly review with the whole project team about the budget", &s.style, box, false, false,
                     false, ellipsis[i], nullptr);
      Frame(*c, box);
    }

    Label(*c, u"rotated 90 and 30 degrees", 320, 252);
    Style up(12, 2, 0xFFFAF0F0u, 90, 2);
    const RWRect upBox{268, 320, 388, 370};
    c->DrawTextBox(u"Rotated text", &up.style, upBox, true, false, false, 0, nullptr);
    Frame(*c, upBox);
    Style tilted(12, 2, 0xFFFAF0F0u, 30, 2);
    const RWRect tiltedBox{268, 380, 388, 560};
    c->DrawTextBox(u"Text turned by thirty degrees fits the box", &tilted.style, tiltedBox, true, false, false, 0,
                   nullptr);
    Frame(*c, tiltedBox);

    Label(*c, u"one text continued over three columns", 10, 380);
    Style flow(12, 4, 0xFFEEF6F6u);
    // Starts null so that the first call can store its layout here; the next two calls pass it
    // back and continue the text. It is the caller's to delete after the last column.
    RWTFPrintText* cached = nullptr;
    for (int col = 0; col < 3; ++col) {
      const RWRect box{396, 10 + col * 185.0, 476, 185 + col * 185.0};
      c->DrawTextBox(u"A long description is laid out once and drawn box after box: each box continues with the "
                     u"line after the last one the previous box could hold, so a text can run over several "
                     u"columns or pages without being laid out again.",
                     &flow.style, box, true, false, true, 0, &cached);
      Frame(*c, box);
    }
    delete cached;

    Label(*c, u"shapes", 580, 380);
    c->DrawRoundRect(RWRect{400, 580, 440, 660}, 1, true, 0xFF3070B0u, true, 0xFFD0E4F8u, 8);
    c->DrawOval(RWRect{400, 670, 440, 740}, 1, true, 0xFFB03070u, true, 0xFFF8D0E4u, 0, 0);
    // Points are x, y, unlike RWRect. DrawLine below takes y first again: its first line runs from
    // y 470, x 670 to y 500, x 740.
    const double p1[2] = {580, 500}, p2[2] = {660, 500}, p3[2] = {620, 460};
    c->DrawTriangle(p1, p2, p3, 1, true, 0xFF30B070u, true, 0xFFD0F8E4u, 0, 0);
    c->DrawLine(470, 670, 500, 740, 2, 0xFF404040u, 0, 0);
    c->DrawLine(480, 670, 480, 740, 1, 0xFF404040u, 3, 2);
    c->BeginOnBitmap(nullptr);
  }
  std::vector<std::uint8_t> png;
  // The status is tested only after the clean-up, so a failed encoding still releases the bitmap
  // and GDI+. The PNG bytes are in the vector and outlast both.
  const GpStatus status = tkgdip::EncodePng(bitmap, png);
  GdipDisposeImage(bitmap);
  GdiplusShutdown(token);
  if (status != Ok) return 1;
  const std::string path = std::string(argv[1]) + "/styled_text_boxes.png";
  FILE* f = std::fopen(path.c_str(), "wb");
  // A failed open skips fwrite, and a short write counts as failure too, so f may be null or open
  // inside the branch.
  if (f == nullptr || std::fwrite(png.data(), 1, png.size(), f) != png.size()) {
    if (f) std::fclose(f);
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::fclose(f);
  std::printf("Styled text boxes: %s\n", path.c_str());
  return 0;
}

// Code page 437: what each byte looks like on a PC's text screen, control bytes
// included, and the way back from text a user typed to the bytes DOS reads.

// Byte n is drawn as screenGlyphs[n]. Byte 0 shows as a blank, as on the adapter.
export const screenGlyphs = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// Bytes 0x20 to 0xFF from text: a character stands for the byte that shows it. Below
// 0x20 the characters are the controls themselves (CR, LF, Tab, Ctrl+Z), and the
// adapter's glyphs for them (such as "\u263A") stand for them too.
const byteOf = new Map();
for (let byte = 0xff; byte >= 0; --byte) byteOf.set(screenGlyphs[byte], byte);
byteOf.set(" ", 0x20);
for (let byte = 0; byte < 0x20; ++byte) byteOf.set(String.fromCharCode(byte), byte);
byteOf.set("\x7f", 0x7f);

// The byte that stands for one character, or undefined.
export function byteOfCharacter(ch) {
  return byteOf.get(ch);
}

// The bytes of text, or {bad: the first character code page 437 does not have}.
export function encodeCp437(text) {
  const bytes = [];
  for (const ch of text) {
    const byte = byteOf.get(ch);
    if (byte === undefined) return { bad: ch };
    bytes.push(byte);
  }
  return { bytes: Uint8Array.from(bytes) };
}

// Bytes as text to edit: controls stay controls, so that line ends and Ctrl+Z survive
// a round trip through encodeCp437.
export function decodeCp437(bytes) {
  let text = "";
  for (const byte of bytes) {
    text += byte < 0x20 || byte === 0x7f ? String.fromCharCode(byte) : screenGlyphs[byte];
  }
  return text;
}

// Bytes as they look on the screen.
export function screenText(bytes) {
  let text = "";
  for (const byte of bytes) text += screenGlyphs[byte];
  return text;
}

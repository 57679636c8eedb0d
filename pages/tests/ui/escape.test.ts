import { escapeAttr, escapeHtml, escapeHtmlLines, padSpeciesNumber, titleCaseSlug } from '../../src/shared/ui/escape';

describe('escaping', () => {
  it.each([
    ['<img src=x onerror="a">', '&lt;img src=x onerror=&quot;a&quot;&gt;'],
    ["Tom & Jerry's", 'Tom &amp; Jerry&#39;s'],
    ['没有找到「<b>」', '没有找到「&lt;b&gt;」'],
    [42, '42'],
    [null, ''],
    [undefined, ''],
  ])('escapeHtml(%j)', (input, expected) => {
    expect(escapeHtml(input)).toBe(expected);
  });

  it('escapes attribute values with all five characters', () => {
    expect(escapeAttr(`" onmouseover='x' <&>`)).toBe('&quot; onmouseover=&#39;x&#39; &lt;&amp;&gt;');
  });

  it('turns line breaks into <br> only in the multi-line form, after escaping', () => {
    expect(escapeHtmlLines('a<b>\nc\r\nd')).toBe('a&lt;b&gt;<br>c<br>d');
  });

  it.each([[1, '001'], [25, '025'], [1025, '1025'], ['7', '007'], [-3, '000'], [Number.NaN, '000']])('pads %j', (n, padded) => {
    expect(padSpeciesNumber(n)).toBe(padded);
  });

  it.each([['mr-mime', 'Mr Mime'], ['ho-oh', 'Ho Oh'], ['pikachu', 'Pikachu'], ['', '']])('title-cases %j', (slug, title) => {
    expect(titleCaseSlug(slug)).toBe(title);
  });
});

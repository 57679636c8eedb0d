// Chinese names of the encounter methods (our table; English prose where missing).
export const METHOD_ZH = {
  walk: '草丛／洞穴', 'old-rod': '破旧钓竿', 'good-rod': '好钓竿', 'super-rod': '厉害钓竿', surf: '冲浪',
  'rock-smash': '碎岩', headbutt: '头锤树木', 'dark-grass': '深草丛', 'grass-spots': '晃动的草丛',
  'cave-spots': '扬起的尘土', 'bridge-spots': '桥上的影子', 'super-rod-spots': '水泡中钓鱼', 'surf-spots': '水泡中冲浪',
  'yellow-flowers': '黄色花丛', 'purple-flowers': '紫色花丛', 'red-flowers': '红色花丛', 'rough-terrain': '崎岖地面',
  gift: '赠送', 'gift-egg': '赠送的蛋', static: '固定遭遇', pokeflute: '宝可梦之笛',
  'headbutt-low': '头锤树木（少）', 'headbutt-normal': '头锤树木', 'headbutt-high': '头锤树木（多）',
  'squirt-bottle': '喷水壶', 'wailmer-pail': '吼吼鲸喷壶', seaweed: '海草', 'roaming-grass': '游走（草丛）',
  'roaming-water': '游走（水面）', 'devon-scope': '得文侦测镜', 'feebas-tile-fishing': '特定水格钓鱼',
  'island-scan': '岛屿搜索', sos: '求助', 'bubbling-spots': '水泡', 'berry-trees': '树果树', 'npc-trade': '交换',
  'sos-from-bubbling-spot': '水泡中求助', overworld: '野外出现', 'overworld-water': '水面出现', 'overworld-flying': '空中出现',
  'overworld-special': '野外特殊出现', 'overworld-flying-special': '空中特殊出现', 'overworld-water-special': '水面特殊出现',
  horde: '群体遭遇', 'hidden-grotto': '隐藏洞穴', 'honey-tree': '甜甜蜜树', 'overworld-dirt': '地面出现',
  wanderer: '徘徊', 'wanderer-water': '水面徘徊', 'chase-water': '水中追逐', 'dynamax-adventure': '极巨大冒险',
  'max-raid': '极巨团体战', 'trash-can-ambush': '垃圾桶里', 'rustling-bush-ambush': '晃动的草丛', 'ceiling-ambush': '天花板上',
  'ground-ambush': '地面伏击', 'sky-ambush': '空中伏击', snag: '夺取', 'snag-rematch': '再次夺取', pokespot: '宝可梦点',
};

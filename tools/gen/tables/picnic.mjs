// Chinese names of the sandwich ingredients and recipes, and of how recipes are learnt.
// Our own table: the names follow the game's simplified Chinese where we know it.

export const INGREDIENT_ZH = {
  Apple: '苹果', Avocado: '牛油果', Bacon: '培根', Banana: '香蕉', Basil: '罗勒', Cheese: '奶酪',
  'Cherry Tomatoes': '小番茄', Chorizo: '西班牙辣香肠', Cucumber: '黄瓜', 'Sliced Egg': '水煮蛋片',
  'Fried Fillet': '炸鱼排', 'Green Bell Pepper': '青椒', Ham: '火腿', Hamburger: '汉堡肉',
  'Herbed Sausage': '香草香肠', Jalapeno: '墨西哥辣椒', Kiwi: '奇异果', 'Klawf Stick': '蟹肉棒',
  Lettuce: '生菜', Noodles: '炒面', Onion: '洋葱', Pickle: '酸黄瓜', Pineapple: '菠萝',
  'Potato Salad': '土豆沙拉', 'Potato Tortilla': '西班牙土豆饼', Prosciutto: '生火腿',
  'Red Bell Pepper': '红甜椒', 'Red Onion': '红洋葱', Rice: '米饭', 'Smoked Fillet': '烟熏鱼排',
  Strawberry: '草莓', Tofu: '豆腐', Tomato: '番茄', Watercress: '西洋菜', 'Yellow Bell Pepper': '黄甜椒',
  Butter: '黄油', 'Chili Sauce': '辣椒酱', 'Cream Cheese': '奶油奶酪', 'Curry Powder': '咖喱粉',
  Horseradish: '辣根', Jam: '果酱', Ketchup: '番茄酱', Marmalade: '橘子酱', Mayonnaise: '蛋黄酱',
  Mustard: '芥末酱', 'Olive Oil': '橄榄油', 'Peanut Butter': '花生酱', Pepper: '胡椒', Salt: '盐',
  Vinegar: '醋', Wasabi: '山葵', 'Whipped Cream': '鲜奶油', Yogurt: '酸奶',
  'Bitter Herba Mystica': '秘传：苦味料', 'Spicy Herba Mystica': '秘传：辣味料',
  'Salty Herba Mystica': '秘传：咸味料', 'Sour Herba Mystica': '秘传：酸味料',
  'Sweet Herba Mystica': '秘传：甜味料',
};

/** Recipe names are a base dish with an optional grade prefix. */
export const RECIPE_GRADE_ZH = { Great: '高级', Ultra: '超级', Master: '大师' };

export const RECIPE_BASE_ZH = {
  'Jambon-Beurre': '火腿黄油三明治',
  'Bitter Jambon-Beurre': '苦味火腿黄油三明治', 'Sweet Jambon-Beurre': '甜味火腿黄油三明治',
  'Salty Jambon-Beurre': '咸味火腿黄油三明治', 'Sour Jambon-Beurre': '酸味火腿黄油三明治',
  'Spicy Jambon-Beurre': '辣味火腿黄油三明治',
  'Legendary Bitter Sandwich': '传说苦味三明治', 'Legendary Salty Sandwich': '传说咸味三明治',
  'Legendary Sweet Sandwich': '传说甜味三明治', 'Legendary Sour Sandwich': '传说酸味三明治',
  'Legendary Spicy Sandwich': '传说辣味三明治',
  'Jam Sandwich': '果酱三明治', 'Peanut Butter Sandwich': '花生酱三明治', 'Pickle Sandwich': '酸黄瓜三明治',
  'Marmalade Sandwich': '橘子酱三明治', 'Herbed-Sausage Sandwich': '香草香肠三明治',
  'Curry-and-Rice-Style Sandwich': '咖喱饭风三明治', 'Dessert Sandwich': '甜点三明治',
  'Tropical Sandwich': '热带三明治', 'Avocado Sandwich': '牛油果三明治', 'Noodle Sandwich': '炒面三明治',
  'Potato Salad Sandwich': '土豆沙拉三明治', 'Zesty Sandwich': '香辣三明治', 'Egg Sandwich': '鸡蛋三明治',
  'Classic Bocadillo': '经典西班牙三明治', 'Refreshing Sandwich': '清爽三明治', 'BLT Sandwich': 'BLT三明治',
  'Fried Fillet Sandwich': '炸鱼排三明治', 'Ham Sandwich': '火腿三明治', 'Cheese Sandwich': '奶酪三明治',
  'Hamburger Patty Sandwich': '汉堡肉三明治', 'Smoky Sandwich': '烟熏三明治', 'Fruit Sandwich': '水果三明治',
  'Variety Sandwich': '什锦三明治', 'Klawf Claw Sandwich': '毛崖蟹钳三明治', 'Sweet Sandwich': '甜蜜三明治',
  'Vegetable Sandwich': '蔬菜三明治', 'Hefty Sandwich': '豪迈三明治', 'Five-Alarm Sandwich': '超辣三明治',
  'Nouveau Veggie Sandwich': '新派蔬菜三明治', 'Spicy-Sweet Sandwich': '甜辣三明治',
  'Decadent Sandwich': '奢华三明治', 'Tofu Sandwich': '豆腐三明治', 'Curry-and-Noodle Sandwich': '咖喱炒面三明治',
  'Tower Sandwich': '高塔三明治', 'Sushi Sandwich': '寿司三明治',
};

/** How a recipe is learnt: [pattern of the source text, Chinese text]. */
export const LOCATION_ZH = [
  [/^Start$/i, '一开始就会'],
  [/^Unavailable$/i, '无法获得'],
  [/^From man in Sandwich shop$/i, '三明治店里的男士'],
  [/^From your mother in Cabo Poco$/i, '家里的妈妈'],
  [/^From Sushi Oficianado in Casseroya Lake$/i, '湖边的寿司通'],
];

export const HERBA_ZH = { Bitter: '苦', Bitty: '苦', Sweet: '甜', Salty: '咸', Sour: '酸', Spicy: '辣' };
